<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ColorScheme</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Charcoal</source>
        <translation>Anthracite</translation>
    </message>
    <message>
        <source>Desert</source>
        <translation>Désert</translation>
    </message>
    <message>
        <source>Fashion</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Nature</source>
        <translation>Nature</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Océan</translation>
    </message>
    <message>
        <source>Princess</source>
        <translation>Princesse</translation>
    </message>
</context>
<context>
    <name>FileOps</name>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation>%1 « %2 » : %3</translation>
    </message>
    <message>
        <source>Could not read</source>
        <translation>Lecture impossible</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be pasted into itself.</source>
        <translation>Le dossier « %1 » ne peut pas être collé dans lui-même.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot replace &quot;%2&quot;: one is a folder and the other is not.</source>
        <translation>« %1 » ne peut pas remplacer « %2 » : l’un est un dossier, l’autre non.</translation>
    </message>
    <message>
        <source>Could not move</source>
        <translation>Déplacement impossible</translation>
    </message>
    <message>
        <source>Could not create</source>
        <translation>Création impossible</translation>
    </message>
    <message>
        <source>Could not read &quot;%1&quot;: %2</source>
        <translation>Impossible de lire « %1 » : %2</translation>
    </message>
    <message>
        <source>Could not create &quot;%1&quot;: %2</source>
        <translation>Impossible de créer « %1 » : %2</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2</source>
        <translation>Impossible d’écrire « %1 » : %2</translation>
    </message>
    <message>
        <source>Could not remove</source>
        <translation>Suppression impossible</translation>
    </message>
    <message>
        <source>A name cannot be empty.</source>
        <translation>Le nom ne peut pas être vide.</translation>
    </message>
    <message>
        <source>A name cannot contain &quot;/&quot; or a null character.</source>
        <translation>Un nom ne peut contenir ni « / » ni de caractère nul.</translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; cannot be used as names.</source>
        <translation>« . » et « .. » ne peuvent pas servir de noms.</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>Le nom est trop long.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists in this folder.</source>
        <translation>« %1 » existe déjà dans ce dossier.</translation>
    </message>
    <message>
        <source>Could not rename</source>
        <translation>Renommage impossible</translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>Ouverture impossible</translation>
    </message>
</context>
<context>
    <name>Geometry</name>
    <message>
        <source>No printer is available.</source>
        <translation>Aucune imprimante n’est disponible.</translation>
    </message>
    <message>
        <source>The printer reports no usable page size.</source>
        <translation>L’imprimante n’indique aucun format de page utilisable.</translation>
    </message>
    <message>
        <source>DeviceCapabilities reports different number of papers and paper-names</source>
        <translation>L’imprimante indique un nombre différent de formats et de noms de papier</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The user guide %1 is missing.</source>
        <translation>Le guide de l’utilisateur %1 est introuvable.</translation>
    </message>
    <message>
        <source>Could not open Browser</source>
        <translation>Impossible d’ouvrir le navigateur</translation>
    </message>
    <message>
        <source>https://www.orvelan.com/sheetcrafter/</source>
        <translation>https://www.orvelan.com/fr/sheetcrafter/</translation>
    </message>
</context>
<context>
    <name>ImageWriter</name>
    <message>
        <source>JPEG Bitmap (JPG)</source>
        <translation>Image JPEG (JPG)</translation>
    </message>
    <message>
        <source>CompuServe Bitmap (GIF)</source>
        <translation>Image CompuServe (GIF)</translation>
    </message>
    <message>
        <source>TIFF Bitmap (TIF)</source>
        <translation>Image TIFF (TIF)</translation>
    </message>
    <message>
        <source>PaintBrush (PCX)</source>
        <translation>Image PaintBrush (PCX)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (PNG)</source>
        <translation>Portable Network Graphics (PNG)</translation>
    </message>
    <message>
        <source>Windows Bitmap (BMP)</source>
        <translation>Bitmap Windows (BMP)</translation>
    </message>
    <message>
        <source>Targa Bitmap (TGA)</source>
        <translation>Image Targa (TGA)</translation>
    </message>
    <message>
        <source>Portable PixMap (PXM)</source>
        <translation>Portable PixMap (PXM)</translation>
    </message>
    <message>
        <source>Portable PixMap (PPM)</source>
        <translation>Portable PixMap (PPM)</translation>
    </message>
    <message>
        <source>Portable GreyMap (PGM)</source>
        <translation>Portable GreyMap (PGM)</translation>
    </message>
    <message>
        <source>Portable Bitmap (PBM)</source>
        <translation>Portable Bitmap (PBM)</translation>
    </message>
    <message>
        <source>JPEG2000 (JP2)</source>
        <translation>JPEG 2000 (JP2)</translation>
    </message>
    <message>
        <source>JPEG2000 Code Stream (J2K)</source>
        <translation>Flux de code JPEG 2000 (J2K)</translation>
    </message>
    <message>
        <source>Multipage PCX (DCX)</source>
        <translation>PCX multipage (DCX)</translation>
    </message>
    <message>
        <source>empty page</source>
        <translation>page vide</translation>
    </message>
    <message>
        <source>unsupported page format</source>
        <translation>format de page non pris en charge</translation>
    </message>
    <message>
        <source>the PNG encoder failed</source>
        <translation>l’encodeur PNG a échoué</translation>
    </message>
    <message>
        <source>unknown format</source>
        <translation>format inconnu</translation>
    </message>
    <message>
        <source>a DCX file holds 1 to %1 pages</source>
        <translation>un fichier DCX contient de 1 à %1 pages</translation>
    </message>
    <message>
        <source>the pages exceed the 4 GB a DCX file can address</source>
        <translation>les pages dépassent les 4 Go qu’un fichier DCX peut adresser</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>English</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Allemand</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Espagnol</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Change will take effect after a restart of the application.</source>
        <translation>La modification prendra effet au prochain démarrage de l’application.</translation>
    </message>
</context>
<context>
    <name>LayoutRecord</name>
    <message>
        <source>0, 1, true or false</source>
        <translation>0, 1, true ou false</translation>
    </message>
    <message>
        <source>a colour 0x00BBGGRR from 0 to 0xFFFFFF (decimal or 0x hex)</source>
        <translation>une couleur 0x00BBGGRR de 0 à 0xFFFFFF (décimale ou hexadécimale avec 0x)</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>un nombre entier de %1 à %2</translation>
    </message>
    <message>
        <source>a number above 0 and up to %1</source>
        <translation>un nombre supérieur à 0 et au plus égal à %1</translation>
    </message>
    <message>
        <source>a number from %1 to %2</source>
        <translation>un nombre de %1 à %2</translation>
    </message>
    <message>
        <source>a font family name</source>
        <translation>un nom de famille de polices</translation>
    </message>
    <message>
        <source>any text</source>
        <translation>n’importe quel texte</translation>
    </message>
    <message>
        <source>Unknown layout setting “%1”. Known settings: %2.</source>
        <translation>Réglage de mise en page inconnu « %1 ». Réglages connus : %2.</translation>
    </message>
    <message>
        <source>Invalid value “%1” for %2: expected %3.</source>
        <translation>Valeur « %1 » non valide pour %2 : attendu %3.</translation>
    </message>
</context>
<context>
    <name>Modules</name>
    <message>
        <source>the PDF module</source>
        <translation>le module PDF</translation>
    </message>
    <message>
        <source>the HEIF decoder module</source>
        <translation>le module de décodage HEIF</translation>
    </message>
    <message>
        <source>the JPEG 2000 module</source>
        <translation>le module JPEG 2000</translation>
    </message>
    <message>
        <source>the ImageMagick module</source>
        <translation>le module ImageMagick</translation>
    </message>
    <message>
        <source>%1 is missing (%2)</source>
        <translation>%1 est introuvable (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be loaded (%2)</source>
        <translation>%1 ne peut pas être chargé (%2)</translation>
    </message>
    <message>
        <source>%1 is damaged (%2)</source>
        <translation>%1 est endommagé (%2)</translation>
    </message>
    <message>
        <source>%1 belongs to another version of the program (%2)</source>
        <translation>%1 appartient à une autre version du programme (%2)</translation>
    </message>
</context>
<context>
    <name>PageLoop</name>
    <message>
        <source>An error occurred on page %1: %2</source>
        <translation>Une erreur s’est produite à la page %1 : %2</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>The preset file “%1” is damaged: %2</source>
        <translation>Le fichier de modèles « %1 » est endommagé : %2</translation>
    </message>
    <message>
        <source>Cannot create the folder “%1”.</source>
        <translation>Impossible de créer le dossier « %1 ».</translation>
    </message>
    <message>
        <source>The preset file “%1” is damaged from byte %2 on; what follows cannot be read.</source>
        <translation>Le fichier de modèles « %1 » est endommagé à partir de l’octet %2 ; la suite ne peut pas être lue.</translation>
    </message>
    <message>
        <source>The preset file “%1” is damaged from byte %2 on: the preset “%3” is incomplete, and what follows it cannot be read.</source>
        <translation>Le fichier de modèles « %1 » est endommagé à partir de l’octet %2 : le modèle « %3 » est incomplet, et la suite ne peut pas être lue.</translation>
    </message>
    <message>
        <source>The damaged preset file “%1” could not be kept as “%2”.</source>
        <translation>Le fichier de modèles endommagé « %1 » n’a pas pu être conservé sous « %2 ».</translation>
    </message>
    <message>
        <source>Cannot replace “%1”: %2</source>
        <translation>Impossible de remplacer « %1 » : %2</translation>
    </message>
</context>
<context>
    <name>Printer</name>
    <message>
        <source>The print server does not answer.</source>
        <translation>Le serveur d’impression ne répond pas.</translation>
    </message>
    <message>
        <source>The job was cancelled on the print server.</source>
        <translation>La tâche a été annulée sur le serveur d’impression.</translation>
    </message>
    <message>
        <source>The print server cannot be reached: %1</source>
        <translation>Le serveur d’impression est injoignable : %1</translation>
    </message>
    <message>
        <source>The print system did not answer.</source>
        <translation>Le système d’impression n’a pas répondu.</translation>
    </message>
    <message>
        <source>The printer %1 is paused: the job waits in its queue until the printer is resumed.</source>
        <translation>L’imprimante %1 est en pause : la tâche attend dans sa file jusqu’à la reprise de l’imprimante.</translation>
    </message>
    <message>
        <source>US Letter</source>
        <translation>US Letter</translation>
    </message>
    <message>
        <source>US Legal</source>
        <translation>US Legal</translation>
    </message>
    <message>
        <source>Executive</source>
        <translation>Exécutive</translation>
    </message>
    <message>
        <source>Ledger</source>
        <translation>Ledger</translation>
    </message>
    <message>
        <source>Statement</source>
        <translation>Statement</translation>
    </message>
    <message>
        <source>Foolscap</source>
        <translation>Foolscap</translation>
    </message>
    <message>
        <source>DL envelope</source>
        <translation>Enveloppe DL</translation>
    </message>
    <message>
        <source>Envelope #10</source>
        <translation>Enveloppe n° 10</translation>
    </message>
    <message>
        <source>Monarch envelope</source>
        <translation>Enveloppe Monarch</translation>
    </message>
    <message>
        <source>%1 (borderless)</source>
        <translation>%1 (sans marges)</translation>
    </message>
</context>
<context>
    <name>Project</name>
    <message>
        <source>it ends in the middle of an entry.</source>
        <translation>il se termine au milieu d’une entrée.</translation>
    </message>
    <message>
        <source>it holds no list of pictures.</source>
        <translation>il ne contient aucune liste d’images.</translation>
    </message>
    <message>
        <source>The project holds %1 pictures; at most %2 can be laid out.</source>
        <translation>Le projet contient %1 images ; %2 au plus peuvent être mises en page.</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; holds %2 of %3 entries.</source>
        <translation>la liste « %1 » contient %2 entrées sur %3.</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; is missing.</source>
        <translation>la liste « %1 » est absente.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; does not exist.</source>
        <translation>Le projet « %1 » n’existe pas.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a project file.</source>
        <translation>« %1 » n’est pas un fichier de projet.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; is damaged: %2</source>
        <translation>Le projet « %1 » est endommagé : %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; is damaged or not a project: %2</source>
        <translation>« %1 » est endommagé ou n’est pas un projet : %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; cannot be opened: %2</source>
        <translation>Impossible d’ouvrir le projet « %1 » : %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; could not be saved: %2</source>
        <translation>Impossible d’enregistrer le projet « %1 » : %2</translation>
    </message>
    <message>
        <source>it holds %1 pictures; at most %2 can be laid out.</source>
        <translation>il contient %1 images ; %2 au plus peuvent être mises en page.</translation>
    </message>
    <message>
        <source>the file name &quot;%1&quot; contains a line break.</source>
        <translation>le nom de fichier « %1 » contient un saut de ligne.</translation>
    </message>
    <message>
        <source>it is a folder.</source>
        <translation>c’est un dossier.</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>Fichier %1 introuvable</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>%1 fichiers sont introuvables</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Sheetcrafter</source>
        <translation>À propos de Sheetcrafter</translation>
    </message>
    <message>
        <source>Support: support@orvelan.com</source>
        <translation>Assistance : support@orvelan.com</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>TArchive</name>
    <message>
        <source>The archive %1 cannot be read: %2</source>
        <translation>Impossible de lire l’archive %1 : %2</translation>
    </message>
    <message>
        <source>The archive %1 is damaged: %2</source>
        <translation>L’archive %1 est endommagée : %2</translation>
    </message>
    <message>
        <source>The archive %1 unpacks to more than %2 times its own size and is not opened.</source>
        <translation>L’archive %1 se décompresse à plus de %2 fois sa taille et n’est pas ouverte.</translation>
    </message>
    <message>
        <source>The archive %1 has no folder %2.</source>
        <translation>L’archive %1 n’a pas de dossier %2.</translation>
    </message>
    <message>
        <source>%1 is not a safe name within an archive.</source>
        <translation>%1 n’est pas un nom sûr dans une archive.</translation>
    </message>
    <message>
        <source>%1 is not a picture file (a folder, a link or a device).</source>
        <translation>%1 n’est pas un fichier image (un dossier, un lien ou un périphérique).</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB and is not extracted.</source>
        <translation>%1 dépasse %2 Mo et n’est pas extrait.</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 est vide.</translation>
    </message>
    <message>
        <source>%1 is not in the archive.</source>
        <translation>%1 n’est pas dans l’archive.</translation>
    </message>
</context>
<context>
    <name>TCellEditor</name>
    <message>
        <source>Manual labeling</source>
        <translation>Légende manuelle</translation>
    </message>
    <message>
        <source>Expand cell</source>
        <translation>Agrandir la cellule</translation>
    </message>
    <message>
        <source>Contract cell</source>
        <translation>Réduire la cellule</translation>
    </message>
    <message>
        <source>Expand cell horizontally</source>
        <translation>Agrandir la cellule horizontalement</translation>
    </message>
    <message>
        <source>Expand cell vertically</source>
        <translation>Agrandir la cellule verticalement</translation>
    </message>
    <message>
        <source>Contract cell horizontally</source>
        <translation>Réduire la cellule horizontalement</translation>
    </message>
    <message>
        <source>Contract cell vertically</source>
        <translation>Réduire la cellule verticalement</translation>
    </message>
    <message>
        <source>Multiply...</source>
        <translation>Multiplier...</translation>
    </message>
    <message>
        <source>Insert blank cell</source>
        <translation>Insérer une cellule vide</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>To change the order, drag a picture onto the cell of another picture on this page, or use the arrow buttons of its cell.</source>
        <translation>Pour changer l&apos;ordre, faites glisser une image sur la cellule d&apos;une autre image de cette page, ou utilisez les boutons fléchés de sa cellule.</translation>
    </message>
</context>
<context>
    <name>TColorBox</name>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Bordeaux</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Bleu marine</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Sarcelle</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Vert citron</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personnalisé...</translation>
    </message>
</context>
<context>
    <name>TColorSelector</name>
    <message>
        <source>More Colors...</source>
        <translation>Autres couleurs...</translation>
    </message>
</context>
<context>
    <name>TCommandPanel</name>
    <message>
        <source>Move back</source>
        <translation>Reculer</translation>
    </message>
    <message>
        <source>Move forth</source>
        <translation>Avancer</translation>
    </message>
    <message>
        <source>Turn left</source>
        <translation>Pivoter à gauche</translation>
    </message>
    <message>
        <source>Turn right</source>
        <translation>Pivoter à droite</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Cell menu</source>
        <translation>Menu de la cellule</translation>
    </message>
</context>
<context>
    <name>TDataFile</name>
    <message>
        <source>Cannot read “%1”: %2</source>
        <translation>Impossible de lire « %1 » : %2</translation>
    </message>
    <message>
        <source>Cannot open “%1”: %2</source>
        <translation>Impossible d’ouvrir « %1 » : %2</translation>
    </message>
    <message>
        <source>Cannot open “%1”: it is a folder.</source>
        <translation>Impossible d’ouvrir « %1 » : c’est un dossier.</translation>
    </message>
    <message>
        <source>Cannot create “%1”: %2</source>
        <translation>Impossible de créer « %1 » : %2</translation>
    </message>
    <message>
        <source>The name “%1” contains a zero character.</source>
        <translation>Le nom « %1 » contient un caractère nul.</translation>
    </message>
    <message>
        <source>The name “%1” contains characters that cannot be stored; use letters of Western European languages.</source>
        <translation>Le nom « %1 » contient des caractères impossibles à enregistrer ; utilisez des lettres des langues d’Europe occidentale.</translation>
    </message>
    <message>
        <source>The name “%1” is too long: at most %2 characters fit.</source>
        <translation>Le nom « %1 » est trop long : %2 caractères au plus.</translation>
    </message>
    <message>
        <source>Cannot store the value “%1”: %2</source>
        <translation>Impossible d’enregistrer la valeur « %1 » : %2</translation>
    </message>
    <message>
        <source>Changes to “%1” are already being grouped.</source>
        <translation>Les modifications de « %1 » sont déjà regroupées.</translation>
    </message>
    <message>
        <source>The file “%1” is read-only.</source>
        <translation>Le fichier « %1 » est en lecture seule.</translation>
    </message>
    <message>
        <source>The file “%1” is too large to be changed.</source>
        <translation>Le fichier « %1 » est trop volumineux pour être modifié.</translation>
    </message>
    <message>
        <source>Cannot write “%1”: %2</source>
        <translation>Impossible d’écrire « %1 » : %2</translation>
    </message>
    <message>
        <source>The value “%1” is too large for a data file.</source>
        <translation>La valeur « %1 » est trop grande pour un fichier de données.</translation>
    </message>
</context>
<context>
    <name>TDimensionForm</name>
    <message>
        <source>Custom photo format</source>
        <translation>Format photo personnalisé</translation>
    </message>
    <message>
        <source> Available Area </source>
        <translation> Surface disponible </translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Largeur :</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Hauteur :</translation>
    </message>
    <message>
        <source> Photo </source>
        <translation> Photo </translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pouce</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Unité :</translation>
    </message>
    <message>
        <source>Max images per page (Paper save):</source>
        <translation>Images max. par page (économie de papier) :</translation>
    </message>
    <message>
        <source>(Remove margins to maximize the available area)</source>
        <translation>(Supprimez les marges pour agrandir la surface)</translation>
    </message>
    <message>
        <source>(Maximum size available)</source>
        <translation>(Taille maximale disponible)</translation>
    </message>
</context>
<context>
    <name>TFileListActions</name>
    <message>
        <source>&quot;%1&quot; already exists in this folder.</source>
        <translation>« %1 » existe déjà dans ce dossier.</translation>
    </message>
    <message>
        <source>Pasted from &quot;%1&quot;.</source>
        <translation>Collé depuis « %1 ».</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conserver les deux</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>Impossible d’ouvrir « %1 ».</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>File Menu...</source>
        <translation>Menu Fichier...</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Modify Date</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Décroissant</translation>
    </message>
    <message>
        <source>Name (first letter)</source>
        <translation>Nom (première lettre)</translation>
    </message>
    <message>
        <source>Name (3 letters)</source>
        <translation>Nom (3 lettres)</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Dégrouper</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Pasting...</source>
        <translation>Collage en cours...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Move the folder &quot;%1&quot; and everything in it to the trash?</source>
        <translation>Mettre le dossier « %1 » et tout son contenu à la corbeille ?</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Delete Permanently</source>
        <translation>Supprimer définitivement</translation>
    </message>
    <message>
        <source>New folder...</source>
        <translation>Nouveau dossier...</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot; permanently?</source>
        <translation>Supprimer « %1 » définitivement ?</translation>
    </message>
    <message numerus="yes">
        <source>Delete these %n items permanently?</source>
        <translation>
            <numerusform>Supprimer définitivement cet élément (%n) ?</numerusform>
            <numerusform>Supprimer définitivement ces %n éléments ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; to the trash?</source>
        <translation>Mettre « %1 » à la corbeille ?</translation>
    </message>
    <message numerus="yes">
        <source>Move these %n items to the trash?</source>
        <translation>
            <numerusform>Mettre cet élément (%n) à la corbeille ?</numerusform>
            <numerusform>Mettre ces %n éléments à la corbeille ?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFileListModel</name>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Sheetcrafter layout project</source>
        <translation>Projet de mise en page Sheetcrafter</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>Fichier %1</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modifié</translation>
    </message>
</context>
<context>
    <name>TFolderForm</name>
    <message>
        <source>Add new folder</source>
        <translation>Ajouter un nouveau dossier</translation>
    </message>
    <message>
        <source>Current directory:</source>
        <translation>Dossier actuel :</translation>
    </message>
    <message>
        <source>New folder:</source>
        <translation>Nouveau dossier :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Could not create folder!</source>
        <translation>Impossible de créer le dossier !</translation>
    </message>
</context>
<context>
    <name>TFolderTree</name>
    <message>
        <source>Home</source>
        <translation>Dossier personnel</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Bureau</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Système de fichiers</translation>
    </message>
</context>
<context>
    <name>TFormColumnSettings</name>
    <message>
        <source>Column settings</source>
        <translation>Réglages des colonnes</translation>
    </message>
    <message>
        <source>Check the columns you would like to make visible. Drag and Drop to reorder the columns.</source>
        <translation>Cochez les colonnes à afficher. Faites-les glisser pour changer leur ordre.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TFullScreenForm</name>
    <message>
        <source>Viewer</source>
        <translation>Visionneuse</translation>
    </message>
    <message>
        <source>Do you really want to delete &quot;%1&quot; for good?
It cannot be restored from the trash.</source>
        <translation>Voulez-vous vraiment supprimer « %1 » définitivement ?
Il ne pourra pas être restauré depuis la corbeille.</translation>
    </message>
    <message>
        <source>Do you really want to move &quot;%1&quot; to the trash?</source>
        <translation>Voulez-vous vraiment mettre « %1 » à la corbeille ?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>This picture cannot be shown.</source>
        <translation>Impossible d’afficher cette image.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be deleted.</source>
        <translation>Impossible de supprimer « %1 ».</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivante</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédente</translation>
    </message>
    <message>
        <source>Slideshow</source>
        <translation>Diaporama</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Zoom In [+]</source>
        <translation>Zoom avant [+]</translation>
    </message>
    <message>
        <source>Zoom Out [-]</source>
        <translation>Zoom arrière [-]</translation>
    </message>
    <message>
        <source>Fit to Screen</source>
        <translation>Ajuster à l’écran</translation>
    </message>
    <message>
        <source>Original Size</source>
        <translation>Taille réelle</translation>
    </message>
    <message>
        <source>Fill Screen</source>
        <translation>Remplir l’écran</translation>
    </message>
    <message>
        <source>Rotate View Left</source>
        <translation>Pivoter l’affichage à gauche</translation>
    </message>
    <message>
        <source>Rotate View Right</source>
        <translation>Pivoter l’affichage à droite</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>File data</source>
        <translation>Données du fichier</translation>
    </message>
    <message>
        <source>Print mark</source>
        <translation>Marque d’impression</translation>
    </message>
    <message>
        <source>Navigation buttons</source>
        <translation>Boutons de navigation</translation>
    </message>
    <message>
        <source>Restore default position</source>
        <translation>Rétablir la position par défaut</translation>
    </message>
    <message>
        <source>Mark for Printing</source>
        <translation>Marquer pour l’impression</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Background Color...</source>
        <translation>Couleur d’arrière-plan...</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Couleur d’arrière-plan</translation>
    </message>
    <message>
        <source>Start the slideshow</source>
        <translation>Lancer le diaporama</translation>
    </message>
    <message>
        <source>Stop the slideshow</source>
        <translation>Arrêter le diaporama</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Seconds per picture</source>
        <translation>Secondes par photo</translation>
    </message>
    <message>
        <source>Marked for printing</source>
        <translation>Marquée pour l’impression</translation>
    </message>
</context>
<context>
    <name>TGroupProxyModel</name>
    <message>
        <source>Zero</source>
        <translation>Vide</translation>
    </message>
    <message>
        <source>Tiny</source>
        <translation>Minuscule</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Petit</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyen</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grand</translation>
    </message>
    <message>
        <source>Gigantic</source>
        <translation>Gigantesque</translation>
    </message>
    <message>
        <source>Last hour</source>
        <translation>Dernière heure</translation>
    </message>
    <message>
        <source>Last twenty-four hours</source>
        <translation>Dernières vingt-quatre heures</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Cette semaine</translation>
    </message>
    <message>
        <source>Two weeks ago</source>
        <translation>Il y a deux semaines</translation>
    </message>
    <message>
        <source>Three weeks ago</source>
        <translation>Il y a trois semaines</translation>
    </message>
    <message>
        <source>A month ago</source>
        <translation>Il y a un mois</translation>
    </message>
    <message>
        <source>Two months ago</source>
        <translation>Il y a deux mois</translation>
    </message>
    <message>
        <source>Three months ago</source>
        <translation>Il y a trois mois</translation>
    </message>
    <message>
        <source>Four months ago</source>
        <translation>Il y a quatre mois</translation>
    </message>
    <message>
        <source>Five months ago</source>
        <translation>Il y a cinq mois</translation>
    </message>
    <message>
        <source>Six months ago</source>
        <translation>Il y a six mois</translation>
    </message>
    <message>
        <source>Earlier this year</source>
        <translation>Plus tôt cette année</translation>
    </message>
    <message>
        <source>A long time ago</source>
        <translation>Il y a longtemps</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
</context>
<context>
    <name>THttp</name>
    <message>
        <source>Only https:// addresses can be used: %1</source>
        <translation>Seules les adresses https:// peuvent être utilisées : %1</translation>
    </message>
    <message>
        <source>Not a web address: %1</source>
        <translation>Ce n’est pas une adresse web : %1</translation>
    </message>
    <message>
        <source>The server %1 did not answer in time.</source>
        <translation>Le serveur %1 n’a pas répondu à temps.</translation>
    </message>
    <message>
        <source>The file at %1 is larger than %2 MB.</source>
        <translation>Le fichier à l’adresse %1 dépasse %2 Mo.</translation>
    </message>
    <message>
        <source>The server answered %1 %2.</source>
        <translation>Le serveur a répondu %1 %2.</translation>
    </message>
    <message>
        <source>The server sent no answer.</source>
        <translation>Le serveur n’a envoyé aucune réponse.</translation>
    </message>
</context>
<context>
    <name>TImageFormatOptionsForm</name>
    <message>
        <source>&amp;Quality (1-100):</source>
        <translation>&amp;Qualité (1-100) :</translation>
    </message>
    <message>
        <source>&amp;Compression level (0-9):</source>
        <translation>Niveau de &amp;compression (0-9) :</translation>
    </message>
    <message>
        <source>&amp;Compression:</source>
        <translation>&amp;Compression :</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>%1 Options</source>
        <translation>Options %1</translation>
    </message>
</context>
<context>
    <name>TImageOptionsForm</name>
    <message>
        <source>Image Settings</source>
        <translation>Réglages de l’image</translation>
    </message>
    <message>
        <source>Width (Pixels):</source>
        <translation>Largeur (pixels) :</translation>
    </message>
    <message>
        <source>Height (Pixels):</source>
        <translation>Hauteur (pixels) :</translation>
    </message>
    <message>
        <source>Resolution (DPI):</source>
        <translation>Résolution (ppp) :</translation>
    </message>
    <message>
        <source>Background Color:</source>
        <translation>Couleur de fond :</translation>
    </message>
    <message>
        <source>Minimum width and height is 100 pixels</source>
        <translation>La largeur et la hauteur minimales sont de 100 pixels</translation>
    </message>
    <message>
        <source>DPI value must be between 50 and 1200</source>
        <translation>La résolution doit être comprise entre 50 et 1200 ppp</translation>
    </message>
    <message>
        <source>The image is too large: at most %L1 million pixels</source>
        <translation>L’image est trop grande : %L1 millions de pixels au maximum</translation>
    </message>
</context>
<context>
    <name>TLayoutForm</name>
    <message>
        <source>Create Layout</source>
        <translation>Créer une mise en page</translation>
    </message>
    <message>
        <source>Layout Options</source>
        <translation>Options de mise en page</translation>
    </message>
    <message>
        <source>Simple Page</source>
        <translation>Page simple</translation>
    </message>
    <message>
        <source>One full size image per page</source>
        <translation>Une image pleine taille par page</translation>
    </message>
    <message>
        <source>Fixed Photo Size</source>
        <translation>Format photo fixe</translation>
    </message>
    <message>
        <source>Standard and custom photo formats</source>
        <translation>Formats photo standard et personnalisés</translation>
    </message>
    <message>
        <source>Flexible Grid Layout</source>
        <translation>Grille flexible</translation>
    </message>
    <message>
        <source>Images in columns and rows with captions</source>
        <translation>Images en colonnes et en lignes avec légendes</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Page Margins...</source>
        <translation>Marges de la page...</translation>
    </message>
    <message>
        <source>Grow to fill cell</source>
        <translation>Remplir la cellule</translation>
    </message>
    <message>
        <source>Align to baseline</source>
        <translation>Aligner sur la ligne de base</translation>
    </message>
    <message>
        <source>Rotate for best fit</source>
        <translation>Pivoter pour un meilleur ajustement</translation>
    </message>
    <message>
        <source>Turn counterclockwise</source>
        <translation>Pivoter dans le sens antihoraire</translation>
    </message>
    <message>
        <source>Turn clockwise</source>
        <translation>Pivoter dans le sens horaire</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pouce</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Colonnes :</translation>
    </message>
    <message>
        <source>Rows:</source>
        <translation>Lignes :</translation>
    </message>
    <message>
        <source>Spacing:</source>
        <translation>Espacement :</translation>
    </message>
    <message>
        <source>Borders</source>
        <translation>Bordures</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Labeling...</source>
        <translation>Légendes...</translation>
    </message>
    <message>
        <source>Background / Logo...</source>
        <translation>Arrière-plan / logo...</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personnalisé...</translation>
    </message>
    <message>
        <source>Paper Save</source>
        <translation>Économie de papier</translation>
    </message>
    <message>
        <source>Cut marks</source>
        <translation>Traits de coupe</translation>
    </message>
    <message>
        <source> General</source>
        <translation> Général</translation>
    </message>
    <message>
        <source> Grid</source>
        <translation> Grille</translation>
    </message>
    <message>
        <source> Photo</source>
        <translation> Photo</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Printer Setup...</source>
        <translation>Configuration de l’imprimante...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimer...</translation>
    </message>
    <message>
        <source>PDF Settings...</source>
        <translation>Réglages PDF...</translation>
    </message>
    <message>
        <source>Create...</source>
        <translation>Créer...</translation>
    </message>
    <message>
        <source>Image Settings...</source>
        <translation>Réglages de l’image...</translation>
    </message>
    <message>
        <source>Save Image...</source>
        <translation>Enregistrer l’image...</translation>
    </message>
    <message>
        <source> Printer</source>
        <translation> Imprimante</translation>
    </message>
    <message>
        <source>  PDF</source>
        <translation>  PDF</translation>
    </message>
    <message>
        <source> Image</source>
        <translation> Image</translation>
    </message>
    <message>
        <source>Cell Size</source>
        <translation>Taille de cellule</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>List of layout presets</source>
        <translation>Liste des modèles de mise en page</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Add/Save layout preset</source>
        <translation>Ajouter/enregistrer un modèle de mise en page</translation>
    </message>
    <message>
        <source>Remove layout preset</source>
        <translation>Supprimer le modèle de mise en page</translation>
    </message>
    <message>
        <source>Remove current layout preset</source>
        <translation>Supprimer le modèle de mise en page actuel</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Ouvrir un projet</translation>
    </message>
    <message>
        <source>Open a saved layout with pictures</source>
        <translation>Ouvrir une mise en page enregistrée avec ses images</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>Save layout and picture selection</source>
        <translation>Enregistrer la mise en page et la sélection d’images</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Back to Browser</source>
        <translation>Retour à l’explorateur</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Première</translation>
    </message>
    <message>
        <source>P&amp;rev</source>
        <translation>Pré&amp;cédente</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivante</translation>
    </message>
    <message>
        <source>La&amp;st</source>
        <translation>&amp;Dernière</translation>
    </message>
    <message>
        <source>&lt;None&gt;</source>
        <translation>&lt;Aucun&gt;</translation>
    </message>
    <message>
        <source>&lt;Modified&gt;</source>
        <translation>&lt;Modifié&gt;</translation>
    </message>
    <message>
        <source>No printer installed</source>
        <translation>Aucune imprimante installée</translation>
    </message>
    <message>
        <source>Preparing list of pictures...</source>
        <translation>Préparation de la liste des images...</translation>
    </message>
    <message>
        <source>Grow to fill page</source>
        <translation>Remplir la page</translation>
    </message>
    <message>
        <source>Grow to fill photo</source>
        <translation>Remplir la photo</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Create PDF file</source>
        <translation>Créer un fichier PDF</translation>
    </message>
    <message>
        <source>Adobe PDF Files (*.pdf)</source>
        <translation>Fichiers Adobe PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Enregistrer l’image</translation>
    </message>
    <message>
        <source>Creating PDF file...</source>
        <translation>Création du fichier PDF...</translation>
    </message>
    <message>
        <source>Saving images...</source>
        <translation>Enregistrement des images...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompre</translation>
    </message>
    <message>
        <source>%1 written.</source>
        <translation>%1 écrit.</translation>
    </message>
    <message>
        <source>%1 files written to %2.</source>
        <translation>%1 fichiers écrits dans %2.</translation>
    </message>
    <message>
        <source>These pictures could not be read and were left empty:</source>
        <translation>Ces images n’ont pas pu être lues et ont été laissées vides :</translation>
    </message>
    <message>
        <source>Open Layout</source>
        <translation>Ouvrir une mise en page</translation>
    </message>
    <message>
        <source>Layout Files (*.kvl)</source>
        <translation>Fichiers de mise en page (*.kvl)</translation>
    </message>
    <message>
        <source>Save Layout</source>
        <translation>Enregistrer la mise en page</translation>
    </message>
    <message>
        <source>Building picture list...</source>
        <translation>Création de la liste des images...</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>Fichier %1 introuvable</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>%1 fichiers sont introuvables</translation>
    </message>
    <message>
        <source>Actual Image Size</source>
        <translation>Taille réelle de l’image</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Cancelling the print job...</source>
        <translation>Annulation de la tâche d’impression...</translation>
    </message>
    <message>
        <source>Connecting to the printer %1...</source>
        <translation>Connexion à l’imprimante %1...</translation>
    </message>
    <message>
        <source>The printer %1 offers no paper %2.</source>
        <translation>L’imprimante %1 ne propose pas de papier %2.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>Create P&amp;DF...</source>
        <translation>Créer un P&amp;DF...</translation>
    </message>
    <message>
        <source>Save &amp;Image...</source>
        <translation>Enregistrer l&apos;&amp;image...</translation>
    </message>
    <message>
        <source>&amp;Back to Browser</source>
        <translation>&amp;Retour à l&apos;explorateur</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Édition</translation>
    </message>
    <message>
        <source>Turn Picture &amp;Left</source>
        <translation>Tourner l&apos;image à &amp;gauche</translation>
    </message>
    <message>
        <source>Turn Picture &amp;Right</source>
        <translation>Tourner l&apos;image à &amp;droite</translation>
    </message>
    <message>
        <source>&amp;Enlarge Picture in Its Cell</source>
        <translation>&amp;Agrandir l&apos;image dans sa cellule</translation>
    </message>
    <message>
        <source>&amp;Shrink Picture in Its Cell</source>
        <translation>&amp;Réduire l&apos;image dans sa cellule</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Zoom &amp;avant</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Zoom a&amp;rrière</translation>
    </message>
    <message>
        <source>&amp;Fit Page</source>
        <translation>&amp;Ajuster la page</translation>
    </message>
    <message>
        <source>F&amp;irst Page</source>
        <translation>&amp;Première page</translation>
    </message>
    <message>
        <source>&amp;Previous Page</source>
        <translation>Page &amp;précédente</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>Page &amp;suivante</translation>
    </message>
    <message>
        <source>&amp;Last Page</source>
        <translation>&amp;Dernière page</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
    </message>
    <message numerus="yes">
        <source>%n page file(s) of an earlier export would be replaced.
Do you want to replace them?</source>
        <translation>
            <numerusform>%n fichier de page d&apos;un export précédent serait remplacé.
Voulez-vous le remplacer ?</numerusform>
            <numerusform>%n fichiers de page d&apos;un export précédent seraient remplacés.
Voulez-vous les remplacer ?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>No files</source>
        <translation>Aucun fichier</translation>
    </message>
    <message>
        <source>file</source>
        <translation>fichier</translation>
    </message>
    <message>
        <source>files</source>
        <translation>fichiers</translation>
    </message>
    <message>
        <source>The folder %1 cannot be opened.</source>
        <translation>Impossible d’ouvrir le dossier %1.</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Système de fichiers</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Dossier personnel</translation>
    </message>
    <message>
        <source> (multiple folders)</source>
        <translation> (plusieurs dossiers)</translation>
    </message>
    <message>
        <source>Preparing list of marked pictures...</source>
        <translation>Préparation de la liste des images cochées...</translation>
    </message>
    <message>
        <source>New folder...</source>
        <translation>Nouveau dossier...</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Supprimer le dossier</translation>
    </message>
    <message>
        <source>Create Layout...</source>
        <translation>Créer une mise en page...</translation>
    </message>
    <message>
        <source>Create Layout</source>
        <translation>Créer une mise en page</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select 1. files 2. all</source>
        <translation>Sélectionner : 1. les fichiers 2. tout</translation>
    </message>
    <message>
        <source>Cancel selection</source>
        <translation>Annuler la sélection</translation>
    </message>
    <message>
        <source>Select marked files</source>
        <translation>Sélectionner les fichiers cochés</translation>
    </message>
    <message>
        <source>Mark all files</source>
        <translation>Cocher tous les fichiers</translation>
    </message>
    <message>
        <source>Unmark all files</source>
        <translation>Décocher tous les fichiers</translation>
    </message>
    <message>
        <source>Mark selected files</source>
        <translation>Cocher les fichiers sélectionnés</translation>
    </message>
    <message>
        <source>Unmark selected files</source>
        <translation>Décocher les fichiers sélectionnés</translation>
    </message>
    <message>
        <source>Multiple Folders</source>
        <translation>Plusieurs dossiers</translation>
    </message>
    <message>
        <source>Enable multiple folder printing</source>
        <translation>Activer l’impression depuis plusieurs dossiers</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>File Details</source>
        <translation>Détails des fichiers</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniatures</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Visionneuse</translation>
    </message>
    <message>
        <source>Slideshow</source>
        <translation>Diaporama</translation>
    </message>
    <message>
        <source>Image Preview</source>
        <translation>Aperçu de l’image</translation>
    </message>
    <message>
        <source>Rebuild Thumbnails</source>
        <translation>Régénérer les miniatures</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Sommaire</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Rechercher des mises à jour...</translation>
    </message>
    <message>
        <source>Sheetcrafter Homepage</source>
        <translation>Site web de Sheetcrafter</translation>
    </message>
    <message>
        <source>Follow Us</source>
        <translation>Suivez-nous</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Show folders</source>
        <translation>Afficher les dossiers</translation>
    </message>
    <message>
        <source>Show hidden files</source>
        <translation>Afficher les fichiers cachés</translation>
    </message>
    <message>
        <source>Show image files only</source>
        <translation>Afficher uniquement les images</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>Taille des miniatures</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Arrange by</source>
        <translation>Trier par</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Grouper par</translation>
    </message>
    <message>
        <source>Color Scheme</source>
        <translation>Jeu de couleurs</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Explorateur</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>« %1 » n’existe pas.</translation>
    </message>
    <message>
        <source>Shown instead: %1</source>
        <translation>Affiché à la place : %1</translation>
    </message>
</context>
<context>
    <name>TMarginsForm</name>
    <message>
        <source>Page Margins</source>
        <translation>Marges de la page</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pouce</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Unité :</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Gauche :</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Haut :</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Droite :</translation>
    </message>
    <message>
        <source>Bottom:</source>
        <translation>Bas :</translation>
    </message>
    <message>
        <source>Percent of smallest page dimension</source>
        <translation>Pourcentage du plus petit côté de la page</translation>
    </message>
    <message>
        <source>Absolute margins, no effect if outside of the printable area</source>
        <translation>Marges absolues, sans effet hors de la zone imprimable</translation>
    </message>
</context>
<context>
    <name>TMultiplyForm</name>
    <message>
        <source>Multiply Picture</source>
        <translation>Multiplier l’image</translation>
    </message>
    <message>
        <source>Selected picture:</source>
        <translation>Image sélectionnée :</translation>
    </message>
    <message>
        <source>Number of copies:</source>
        <translation>Nombre de copies :</translation>
    </message>
</context>
<context>
    <name>TOptionsForm</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source> Fit to Screen </source>
        <translation> Ajuster à l’écran </translation>
    </message>
    <message>
        <source>Reduce if larger than screen</source>
        <translation>Réduire si plus grande que l’écran</translation>
    </message>
    <message>
        <source>Magnify if smaller than screen</source>
        <translation>Agrandir si plus petite que l’écran</translation>
    </message>
    <message>
        <source>Reset for each picture</source>
        <translation>Réinitialiser pour chaque image</translation>
    </message>
    <message>
        <source> Quality </source>
        <translation> Qualité </translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rapide</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Optimale</translation>
    </message>
    <message>
        <source> Mouse Wheel </source>
        <translation> Molette de la souris </translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Next/previous picture</source>
        <translation>Image suivante/précédente</translation>
    </message>
    <message>
        <source> Multi Monitor </source>
        <translation> Plusieurs écrans </translation>
    </message>
    <message>
        <source>Show viewer on second screen</source>
        <translation>Afficher la visionneuse sur le second écran</translation>
    </message>
    <message>
        <source>Enable color management (ICM)</source>
        <translation>Activer la gestion des couleurs (ICM)</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Visionneuse</translation>
    </message>
    <message>
        <source> Thumbnail Size </source>
        <translation> Taille des miniatures </translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Hide filename</source>
        <translation>Masquer le nom de fichier</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>High (slower)</source>
        <translation>Élevée (plus lente)</translation>
    </message>
    <message>
        <source> Cache </source>
        <translation> Cache </translation>
    </message>
    <message>
        <source>Store cache files centrally</source>
        <translation>Stocker le cache de façon centralisée</translation>
    </message>
    <message>
        <source>Cache Folder...</source>
        <translation>Dossier du cache...</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniatures</translation>
    </message>
    <message>
        <source> Initial Folder </source>
        <translation> Dossier de départ </translation>
    </message>
    <message>
        <source>Folder last opened</source>
        <translation>Dernier dossier ouvert</translation>
    </message>
    <message>
        <source>Specific folder:</source>
        <translation>Dossier précis :</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source> Double Click </source>
        <translation> Double-clic </translation>
    </message>
    <message>
        <source>Launch associated application</source>
        <translation>Lancer l’application associée</translation>
    </message>
    <message>
        <source>View picture in fullscreen mode</source>
        <translation>Afficher l’image en plein écran</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrage</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Select the initial folder</source>
        <translation>Choisissez le dossier de départ</translation>
    </message>
    <message>
        <source>Select the location for the cache files</source>
        <translation>Choisissez l’emplacement du cache</translation>
    </message>
</context>
<context>
    <name>TPDFOptionsForm</name>
    <message>
        <source>PDF Settings</source>
        <translation>Réglages PDF</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personnalisé...</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format :</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Resolution (DPI):</source>
        <translation>Résolution (ppp) :</translation>
    </message>
    <message>
        <source> Orientation </source>
        <translation> Orientation </translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
</context>
<context>
    <name>TPictureLabelingForm</name>
    <message>
        <source>Manual Labeling</source>
        <translation>Légende manuelle</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Gauche :</translation>
    </message>
    <message>
        <source>Center:</source>
        <translation>Centre :</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Droite :</translation>
    </message>
    <message>
        <source>Image Header</source>
        <translation>En-tête de l’image</translation>
    </message>
    <message>
        <source> Header Caption </source>
        <translation> Texte de l’en-tête </translation>
    </message>
    <message>
        <source>Image Footer</source>
        <translation>Pied de l’image</translation>
    </message>
    <message>
        <source> Footer Caption </source>
        <translation> Texte du pied </translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Trait</translation>
    </message>
</context>
<context>
    <name>TProgressForm</name>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Printing page %1</source>
        <translation>Impression de la page %1</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompre</translation>
    </message>
</context>
<context>
    <name>TPropertiesDialog</name>
    <message>
        <source>Properties of %1</source>
        <translation>Propriétés de %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Type :</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Taille :</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 octets)</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Modifié :</translation>
    </message>
    <message>
        <source>Created:</source>
        <translation>Créé :</translation>
    </message>
    <message>
        <source>Link to:</source>
        <translation>Lien vers :</translation>
    </message>
    <message>
        <source>Reading the picture&apos;s details...</source>
        <translation>Lecture des données de l’image...</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Pixels:</source>
        <translation>Pixels :</translation>
    </message>
    <message>
        <source>%1 × %2 (%3 megapixels)</source>
        <translation>%1 × %2 (%3 mégapixels)</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>illisible</translation>
    </message>
    <message>
        <source>Taken:</source>
        <translation>Prise le :</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Camera:</source>
        <translation>Appareil :</translation>
    </message>
    <message>
        <source>Lens:</source>
        <translation>Objectif :</translation>
    </message>
    <message>
        <source>Exposure:</source>
        <translation>Exposition :</translation>
    </message>
    <message>
        <source>Aperture:</source>
        <translation>Ouverture :</translation>
    </message>
    <message>
        <source>ISO:</source>
        <translation>ISO :</translation>
    </message>
    <message>
        <source>Focal length:</source>
        <translation>Focale :</translation>
    </message>
    <message>
        <source>Flash:</source>
        <translation>Flash :</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Lieu</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position :</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>W</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>Altitude :</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
</context>
<context>
    <name>TReportForm</name>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>%1 fichiers sont introuvables</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>Fichier %1 introuvable</translation>
    </message>
</context>
<context>
    <name>TSafeFile</name>
    <message>
        <source>the file is read-only</source>
        <translation>le fichier est en lecture seule</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Auto Labeling</source>
        <translation>Légendes automatiques</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Gauche :</translation>
    </message>
    <message>
        <source>Center:</source>
        <translation>Centre :</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Droite :</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Balises</translation>
    </message>
    <message>
        <source> Font </source>
        <translation> Police </translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Police...</translation>
    </message>
    <message>
        <source> Align with  </source>
        <translation> Aligner sur  </translation>
    </message>
    <message>
        <source>Cell border</source>
        <translation>Bord de la cellule</translation>
    </message>
    <message>
        <source>Picture border</source>
        <translation>Bord de l’image</translation>
    </message>
    <message>
        <source>Inside picture</source>
        <translation>Dans l’image</translation>
    </message>
    <message>
        <source>Page Header</source>
        <translation>En-tête de page</translation>
    </message>
    <message>
        <source> Page Header Caption </source>
        <translation> Texte de l’en-tête de page </translation>
    </message>
    <message>
        <source>Page Footer</source>
        <translation>Pied de page</translation>
    </message>
    <message>
        <source> Page Footer Caption </source>
        <translation> Texte du pied de page </translation>
    </message>
    <message>
        <source>Cell Header</source>
        <translation>En-tête de cellule</translation>
    </message>
    <message>
        <source> Cell Header Caption </source>
        <translation> Texte de l’en-tête de cellule </translation>
    </message>
    <message>
        <source>Cell Footer</source>
        <translation>Pied de cellule</translation>
    </message>
    <message>
        <source> Cell Footer Caption </source>
        <translation> Texte du pied de cellule </translation>
    </message>
    <message>
        <source>Multiple Lines</source>
        <translation>Plusieurs lignes</translation>
    </message>
    <message>
        <source>Alignment:</source>
        <translation>Alignement :</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Trait</translation>
    </message>
</context>
<context>
    <name>TShellList</name>
    <message>
        <source>More...</source>
        <translation>Plus...</translation>
    </message>
</context>
<context>
    <name>TSourceCache</name>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Impossible de créer le dossier %1.</translation>
    </message>
    <message>
        <source>The folder %1 is not a private folder of this user.</source>
        <translation>Le dossier %1 n’est pas un dossier privé de cet utilisateur.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made private.</source>
        <translation>Impossible de rendre le dossier %1 privé.</translation>
    </message>
</context>
<context>
    <name>TSourceResolve</name>
    <message>
        <source>%1 has not been copied yet.</source>
        <translation>%1 n’a pas encore été copié.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 n’est pas un fichier.</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 est vide.</translation>
    </message>
    <message>
        <source>FTP addresses are not supported: %1</source>
        <translation>Les adresses FTP ne sont pas prises en charge : %1</translation>
    </message>
    <message>
        <source>Addresses of this kind are not supported: %1</source>
        <translation>Les adresses de ce type ne sont pas prises en charge : %1</translation>
    </message>
</context>
<context>
    <name>TSplashForm</name>
    <message>
        <source>Photo layouts and printing</source>
        <translation>Mise en page et impression de photos</translation>
    </message>
</context>
<context>
    <name>TTagPopupMenu</name>
    <message>
        <source>Total number of pages</source>
        <translation>Nombre total de pages</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Numéro de page</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Chemin du fichier</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Current date (long format)</source>
        <translation>Date du jour (format long)</translation>
    </message>
    <message>
        <source>Current date (short format)</source>
        <translation>Date du jour (format court)</translation>
    </message>
    <message>
        <source>Current time</source>
        <translation>Heure actuelle</translation>
    </message>
    <message>
        <source>Ampersand character (&amp;&amp;)</source>
        <translation>Esperluette (&amp;&amp;)</translation>
    </message>
    <message>
        <source>Filename including extension</source>
        <translation>Nom de fichier avec extension</translation>
    </message>
    <message>
        <source>Filename only (no extension)</source>
        <translation>Nom de fichier seul (sans extension)</translation>
    </message>
    <message>
        <source>Extension only (no filename)</source>
        <translation>Extension seule (sans nom)</translation>
    </message>
    <message>
        <source>Modify date (long format)</source>
        <translation>Date de modification (format long)</translation>
    </message>
    <message>
        <source>Modify date (short format)</source>
        <translation>Date de modification (format court)</translation>
    </message>
    <message>
        <source>Modify time</source>
        <translation>Heure de modification</translation>
    </message>
    <message>
        <source>Create date (long format)</source>
        <translation>Date de création (format long)</translation>
    </message>
    <message>
        <source>Create date (short format)</source>
        <translation>Date de création (format court)</translation>
    </message>
    <message>
        <source>Create time</source>
        <translation>Heure de création</translation>
    </message>
    <message>
        <source>File size</source>
        <translation>Taille du fichier</translation>
    </message>
    <message>
        <source>Width x Height (pixels)</source>
        <translation>Largeur x hauteur (pixels)</translation>
    </message>
    <message>
        <source>Width (pixels)</source>
        <translation>Largeur (pixels)</translation>
    </message>
    <message>
        <source>Height (pixels)</source>
        <translation>Hauteur (pixels)</translation>
    </message>
    <message>
        <source>Number of colors</source>
        <translation>Nombre de couleurs</translation>
    </message>
    <message>
        <source>Number of bits per pixels</source>
        <translation>Bits par pixel</translation>
    </message>
    <message>
        <source>Sequential number</source>
        <translation>Numéro d’ordre</translation>
    </message>
    <message>
        <source>Blank line (reserve space)</source>
        <translation>Ligne vide (réserver l’espace)</translation>
    </message>
    <message>
        <source>Backslash character (\)</source>
        <translation>Barre oblique inverse (\)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>Date taken (long format)</source>
        <translation>Date de prise de vue (format long)</translation>
    </message>
    <message>
        <source>Date taken (short format)</source>
        <translation>Date de prise de vue (format court)</translation>
    </message>
    <message>
        <source>Time taken</source>
        <translation>Heure de prise de vue</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Lens</source>
        <translation>Objectif</translation>
    </message>
    <message>
        <source>Exposure (aperture, shutter, ISO, focal length)</source>
        <translation>Exposition (ouverture, vitesse, ISO, focale)</translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation>Ouverture</translation>
    </message>
    <message>
        <source>Shutter speed</source>
        <translation>Vitesse d&apos;obturation</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>Sensibilité ISO</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Focale</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Mots-clés</translation>
    </message>
    <message>
        <source>Photo data</source>
        <translation>Données de la photo</translation>
    </message>
</context>
<context>
    <name>TdlgAddPreset</name>
    <message>
        <source>Add/Save Layout Preset</source>
        <translation>Ajouter/enregistrer un modèle de mise en page</translation>
    </message>
    <message>
        <source>Add new preset</source>
        <translation>Ajouter un nouveau modèle</translation>
    </message>
    <message>
        <source>Save existing preset</source>
        <translation>Enregistrer un modèle existant</translation>
    </message>
</context>
<context>
    <name>TdlgBackground</name>
    <message>
        <source>Background / Logo</source>
        <translation>Arrière-plan / logo</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Aucun fichier sélectionné</translation>
    </message>
    <message>
        <source>Background/logo files</source>
        <translation>Fichiers d’arrière-plan ou de logo</translation>
    </message>
    <message>
        <source>Image file...</source>
        <translation>Fichier image...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source> Opacity </source>
        <translation> Opacité </translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Opaque</source>
        <translation>Opaque</translation>
    </message>
    <message>
        <source>Add as background</source>
        <translation>Ajouter comme arrière-plan</translation>
    </message>
    <message>
        <source> Position </source>
        <translation> Position </translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>En haut au centre</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>En bas au centre</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source> Size </source>
        <translation> Taille </translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pouce</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Hauteur :</translation>
    </message>
    <message>
        <source>Add as logo</source>
        <translation>Ajouter comme logo</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Ouvrir une image</translation>
    </message>
</context>
<context>
    <name>TdlgCustomPdfSize</name>
    <message>
        <source>Custom format</source>
        <translation>Format personnalisé</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pouce</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Unité :</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Largeur :</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Hauteur :</translation>
    </message>
</context>
<context>
    <name>TdlgModeWizard</name>
    <message>
        <source>Select Page Mode</source>
        <translation>Choisir le mode de page</translation>
    </message>
    <message>
        <source>Which kind of layout do you want to create?</source>
        <translation>Quel type de mise en page voulez-vous créer ?</translation>
    </message>
    <message>
        <source>Simple Page</source>
        <translation>Page simple</translation>
    </message>
    <message>
        <source>One full size image per page. Image size depends on paper size.</source>
        <translation>Une image pleine taille par page. La taille de l’image dépend du format du papier.</translation>
    </message>
    <message>
        <source>Fixed Photo Size</source>
        <translation>Format photo fixe</translation>
    </message>
    <message>
        <source>Multiple fixed size images on a page. Includes standard photo formats.</source>
        <translation>Plusieurs images de taille fixe sur une page. Formats photo standard inclus.</translation>
    </message>
    <message>
        <source>Flexible Grid Layout</source>
        <translation>Grille flexible</translation>
    </message>
    <message>
        <source>Images in columns and rows with captions. Pages with custom background or logo.</source>
        <translation>Images en colonnes et en lignes avec légendes. Pages avec arrière-plan ou logo personnalisés.</translation>
    </message>
    <message>
        <source>Mark all files</source>
        <translation>Cocher tous les fichiers</translation>
    </message>
    <message>
        <source>Do not show this dialog again</source>
        <translation>Ne plus afficher cette boîte de dialogue</translation>
    </message>
</context>
<context>
    <name>TdlgUpdateCheck</name>
    <message>
        <source>Check for Update</source>
        <translation>Rechercher une mise à jour</translation>
    </message>
    <message>
        <source>Installed version:</source>
        <translation>Version installée :</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>Version actuelle :</translation>
    </message>
    <message>
        <source>Download now</source>
        <translation>Télécharger maintenant</translation>
    </message>
    <message>
        <source>Open download page</source>
        <translation>Ouvrir la page de téléchargement</translation>
    </message>
    <message>
        <source>You have the latest version!</source>
        <translation>Vous avez la dernière version !</translation>
    </message>
    <message>
        <source>A newer version is available!</source>
        <translation>Une version plus récente est disponible !</translation>
    </message>
    <message>
        <source>Could not retrieve version information</source>
        <translation>Impossible d’obtenir les informations de version</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>https://www.orvelan.com/download/</source>
        <translation>https://www.orvelan.com/fr/download/</translation>
    </message>
    <message>
        <source>Could not open Browser</source>
        <translation>Impossible d’ouvrir le navigateur</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>« %1 » n’existe pas.</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;.</source>
        <translation>Impossible de créer le dossier « %1 ».</translation>
    </message>
    <message>
        <source>Could not move &quot;%1&quot; to the trash: %2</source>
        <translation>Impossible de mettre « %1 » à la corbeille : %2</translation>
    </message>
    <message>
        <source>no trash can hold it</source>
        <translation>aucune corbeille ne peut l’accueillir</translation>
    </message>
    <message>
        <source>Moving &quot;%1&quot; to the trash could not be confirmed.</source>
        <translation>Le déplacement de « %1 » vers la corbeille n’a pas pu être confirmé.</translation>
    </message>
</context>
</TS>
