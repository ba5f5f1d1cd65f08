<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ColorScheme</name>
    <message>
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Charcoal</source>
        <translation>Carbón</translation>
    </message>
    <message>
        <source>Desert</source>
        <translation>Desierto</translation>
    </message>
    <message>
        <source>Fashion</source>
        <translation>Moda</translation>
    </message>
    <message>
        <source>Nature</source>
        <translation>Naturaleza</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Océano</translation>
    </message>
    <message>
        <source>Princess</source>
        <translation>Princesa</translation>
    </message>
</context>
<context>
    <name>FileOps</name>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation>%1 «%2»: %3</translation>
    </message>
    <message>
        <source>Could not read</source>
        <translation>No se pudo leer</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be pasted into itself.</source>
        <translation>La carpeta «%1» no se puede pegar dentro de sí misma.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot replace &quot;%2&quot;: one is a folder and the other is not.</source>
        <translation>«%1» no puede sustituir a «%2»: solo uno de los dos es una carpeta.</translation>
    </message>
    <message>
        <source>Could not move</source>
        <translation>No se pudo mover</translation>
    </message>
    <message>
        <source>Could not create</source>
        <translation>No se pudo crear</translation>
    </message>
    <message>
        <source>Could not read &quot;%1&quot;: %2</source>
        <translation>No se pudo leer «%1»: %2</translation>
    </message>
    <message>
        <source>Could not create &quot;%1&quot;: %2</source>
        <translation>No se pudo crear «%1»: %2</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2</source>
        <translation>No se pudo escribir «%1»: %2</translation>
    </message>
    <message>
        <source>Could not remove</source>
        <translation>No se pudo eliminar</translation>
    </message>
    <message>
        <source>A name cannot be empty.</source>
        <translation>El nombre no puede estar vacío.</translation>
    </message>
    <message>
        <source>A name cannot contain &quot;/&quot; or a null character.</source>
        <translation>Un nombre no puede contener «/» ni un carácter nulo.</translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; cannot be used as names.</source>
        <translation>«.» y «..» no se pueden usar como nombres.</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>El nombre es demasiado largo.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists in this folder.</source>
        <translation>«%1» ya existe en esta carpeta.</translation>
    </message>
    <message>
        <source>Could not rename</source>
        <translation>No se pudo cambiar el nombre</translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>No se pudo abrir</translation>
    </message>
</context>
<context>
    <name>Geometry</name>
    <message>
        <source>No printer is available.</source>
        <translation>No hay ninguna impresora disponible.</translation>
    </message>
    <message>
        <source>The printer reports no usable page size.</source>
        <translation>La impresora no indica ningún tamaño de página utilizable.</translation>
    </message>
    <message>
        <source>DeviceCapabilities reports different number of papers and paper-names</source>
        <translation>La impresora indica un número distinto de formatos y de nombres de papel</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The user guide %1 is missing.</source>
        <translation>Falta la guía del usuario %1.</translation>
    </message>
    <message>
        <source>Could not open Browser</source>
        <translation>No se pudo abrir el navegador</translation>
    </message>
    <message>
        <source>https://www.orvelan.com/sheetcrafter/</source>
        <translation>https://www.orvelan.com/es/sheetcrafter/</translation>
    </message>
</context>
<context>
    <name>ImageWriter</name>
    <message>
        <source>JPEG Bitmap (JPG)</source>
        <translation>Imagen JPEG (JPG)</translation>
    </message>
    <message>
        <source>CompuServe Bitmap (GIF)</source>
        <translation>Imagen CompuServe (GIF)</translation>
    </message>
    <message>
        <source>TIFF Bitmap (TIF)</source>
        <translation>Imagen TIFF (TIF)</translation>
    </message>
    <message>
        <source>PaintBrush (PCX)</source>
        <translation>Imagen PaintBrush (PCX)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (PNG)</source>
        <translation>Portable Network Graphics (PNG)</translation>
    </message>
    <message>
        <source>Windows Bitmap (BMP)</source>
        <translation>Mapa de bits de Windows (BMP)</translation>
    </message>
    <message>
        <source>Targa Bitmap (TGA)</source>
        <translation>Imagen Targa (TGA)</translation>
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
        <translation>Flujo de código JPEG 2000 (J2K)</translation>
    </message>
    <message>
        <source>Multipage PCX (DCX)</source>
        <translation>PCX de varias páginas (DCX)</translation>
    </message>
    <message>
        <source>empty page</source>
        <translation>página vacía</translation>
    </message>
    <message>
        <source>unsupported page format</source>
        <translation>formato de página no admitido</translation>
    </message>
    <message>
        <source>the PNG encoder failed</source>
        <translation>el codificador PNG ha fallado</translation>
    </message>
    <message>
        <source>unknown format</source>
        <translation>formato desconocido</translation>
    </message>
    <message>
        <source>a DCX file holds 1 to %1 pages</source>
        <translation>un archivo DCX admite de 1 a %1 páginas</translation>
    </message>
    <message>
        <source>the pages exceed the 4 GB a DCX file can address</source>
        <translation>las páginas superan los 4 GB que puede direccionar un archivo DCX</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>English</source>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Alemán</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Francés</translation>
    </message>
    <message>
        <source>Change will take effect after a restart of the application.</source>
        <translation>El cambio se aplicará cuando se reinicie la aplicación.</translation>
    </message>
</context>
<context>
    <name>LayoutRecord</name>
    <message>
        <source>0, 1, true or false</source>
        <translation>0, 1, true o false</translation>
    </message>
    <message>
        <source>a colour 0x00BBGGRR from 0 to 0xFFFFFF (decimal or 0x hex)</source>
        <translation>un color 0x00BBGGRR de 0 a 0xFFFFFF (decimal o hexadecimal con 0x)</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>un número entero de %1 a %2</translation>
    </message>
    <message>
        <source>a number above 0 and up to %1</source>
        <translation>un número mayor que 0 y como máximo %1</translation>
    </message>
    <message>
        <source>a number from %1 to %2</source>
        <translation>un número de %1 a %2</translation>
    </message>
    <message>
        <source>a font family name</source>
        <translation>el nombre de una familia tipográfica</translation>
    </message>
    <message>
        <source>any text</source>
        <translation>cualquier texto</translation>
    </message>
    <message>
        <source>Unknown layout setting “%1”. Known settings: %2.</source>
        <translation>Ajuste de diseño desconocido «%1». Ajustes conocidos: %2.</translation>
    </message>
    <message>
        <source>Invalid value “%1” for %2: expected %3.</source>
        <translation>Valor no válido «%1» para %2: se esperaba %3.</translation>
    </message>
</context>
<context>
    <name>Modules</name>
    <message>
        <source>the PDF module</source>
        <translation>el módulo PDF</translation>
    </message>
    <message>
        <source>the HEIF decoder module</source>
        <translation>el módulo decodificador HEIF</translation>
    </message>
    <message>
        <source>the JPEG 2000 module</source>
        <translation>el módulo JPEG 2000</translation>
    </message>
    <message>
        <source>the ImageMagick module</source>
        <translation>el módulo ImageMagick</translation>
    </message>
    <message>
        <source>%1 is missing (%2)</source>
        <translation>falta %1 (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be loaded (%2)</source>
        <translation>no se puede cargar %1 (%2)</translation>
    </message>
    <message>
        <source>%1 is damaged (%2)</source>
        <translation>%1 está dañado (%2)</translation>
    </message>
    <message>
        <source>%1 belongs to another version of the program (%2)</source>
        <translation>%1 pertenece a otra versión del programa (%2)</translation>
    </message>
</context>
<context>
    <name>PageLoop</name>
    <message>
        <source>An error occurred on page %1: %2</source>
        <translation>Se produjo un error en la página %1: %2</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>The preset file “%1” is damaged: %2</source>
        <translation>El archivo de plantillas «%1» está dañado: %2</translation>
    </message>
    <message>
        <source>Cannot create the folder “%1”.</source>
        <translation>No se puede crear la carpeta «%1».</translation>
    </message>
    <message>
        <source>The preset file “%1” is damaged from byte %2 on; what follows cannot be read.</source>
        <translation>El archivo de plantillas «%1» está dañado a partir del byte %2; lo que sigue no se puede leer.</translation>
    </message>
    <message>
        <source>The preset file “%1” is damaged from byte %2 on: the preset “%3” is incomplete, and what follows it cannot be read.</source>
        <translation>El archivo de plantillas «%1» está dañado a partir del byte %2: la plantilla «%3» está incompleta y lo que sigue no se puede leer.</translation>
    </message>
    <message>
        <source>The damaged preset file “%1” could not be kept as “%2”.</source>
        <translation>No se pudo conservar el archivo de plantillas dañado «%1» como «%2».</translation>
    </message>
    <message>
        <source>Cannot replace “%1”: %2</source>
        <translation>No se puede reemplazar «%1»: %2</translation>
    </message>
</context>
<context>
    <name>Printer</name>
    <message>
        <source>The print server does not answer.</source>
        <translation>El servidor de impresión no responde.</translation>
    </message>
    <message>
        <source>The job was cancelled on the print server.</source>
        <translation>El trabajo se canceló en el servidor de impresión.</translation>
    </message>
    <message>
        <source>The print server cannot be reached: %1</source>
        <translation>No se puede acceder al servidor de impresión: %1</translation>
    </message>
    <message>
        <source>The print system did not answer.</source>
        <translation>El sistema de impresión no ha respondido.</translation>
    </message>
    <message>
        <source>The printer %1 is paused: the job waits in its queue until the printer is resumed.</source>
        <translation>La impresora %1 está en pausa: el trabajo espera en su cola hasta que se reanude la impresora.</translation>
    </message>
    <message>
        <source>US Letter</source>
        <translation>Carta EE. UU.</translation>
    </message>
    <message>
        <source>US Legal</source>
        <translation>Legal EE. UU.</translation>
    </message>
    <message>
        <source>Executive</source>
        <translation>Ejecutivo</translation>
    </message>
    <message>
        <source>Ledger</source>
        <translation>Doble carta</translation>
    </message>
    <message>
        <source>Statement</source>
        <translation>Media carta</translation>
    </message>
    <message>
        <source>Foolscap</source>
        <translation>Folio</translation>
    </message>
    <message>
        <source>DL envelope</source>
        <translation>Sobre DL</translation>
    </message>
    <message>
        <source>Envelope #10</source>
        <translation>Sobre n.º 10</translation>
    </message>
    <message>
        <source>Monarch envelope</source>
        <translation>Sobre Monarch</translation>
    </message>
    <message>
        <source>%1 (borderless)</source>
        <translation>%1 (sin bordes)</translation>
    </message>
</context>
<context>
    <name>Project</name>
    <message>
        <source>it ends in the middle of an entry.</source>
        <translation>termina en mitad de una entrada.</translation>
    </message>
    <message>
        <source>it holds no list of pictures.</source>
        <translation>no contiene ninguna lista de imágenes.</translation>
    </message>
    <message>
        <source>The project holds %1 pictures; at most %2 can be laid out.</source>
        <translation>El proyecto contiene %1 imágenes; se pueden maquetar %2 como máximo.</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; holds %2 of %3 entries.</source>
        <translation>la lista «%1» contiene %2 de %3 entradas.</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; is missing.</source>
        <translation>falta la lista «%1».</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; does not exist.</source>
        <translation>El proyecto «%1» no existe.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a project file.</source>
        <translation>«%1» no es un archivo de proyecto.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; is damaged: %2</source>
        <translation>El proyecto «%1» está dañado: %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; is damaged or not a project: %2</source>
        <translation>«%1» está dañado o no es un proyecto: %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; cannot be opened: %2</source>
        <translation>No se puede abrir el proyecto «%1»: %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; could not be saved: %2</source>
        <translation>No se pudo guardar el proyecto «%1»: %2</translation>
    </message>
    <message>
        <source>it holds %1 pictures; at most %2 can be laid out.</source>
        <translation>contiene %1 imágenes; se pueden maquetar %2 como máximo.</translation>
    </message>
    <message>
        <source>the file name &quot;%1&quot; contains a line break.</source>
        <translation>el nombre de archivo «%1» contiene un salto de línea.</translation>
    </message>
    <message>
        <source>it is a folder.</source>
        <translation>es una carpeta.</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>No se encontró el archivo %1</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>No se encontraron %1 archivos</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Sheetcrafter</source>
        <translation>Acerca de Sheetcrafter</translation>
    </message>
    <message>
        <source>Support: support@orvelan.com</source>
        <translation>Soporte: support@orvelan.com</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
</context>
<context>
    <name>TArchive</name>
    <message>
        <source>The archive %1 cannot be read: %2</source>
        <translation>No se puede leer el archivo comprimido %1: %2</translation>
    </message>
    <message>
        <source>The archive %1 is damaged: %2</source>
        <translation>El archivo comprimido %1 está dañado: %2</translation>
    </message>
    <message>
        <source>The archive %1 unpacks to more than %2 times its own size and is not opened.</source>
        <translation>El archivo comprimido %1 se descomprime a más de %2 veces su tamaño y no se abre.</translation>
    </message>
    <message>
        <source>The archive %1 has no folder %2.</source>
        <translation>El archivo comprimido %1 no tiene la carpeta %2.</translation>
    </message>
    <message>
        <source>%1 is not a safe name within an archive.</source>
        <translation>%1 no es un nombre seguro dentro de un archivo comprimido.</translation>
    </message>
    <message>
        <source>%1 is not a picture file (a folder, a link or a device).</source>
        <translation>%1 no es un archivo de imagen (una carpeta, un enlace o un dispositivo).</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB and is not extracted.</source>
        <translation>%1 ocupa más de %2 MB y no se extrae.</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 está vacío.</translation>
    </message>
    <message>
        <source>%1 is not in the archive.</source>
        <translation>%1 no está en el archivo comprimido.</translation>
    </message>
</context>
<context>
    <name>TCellEditor</name>
    <message>
        <source>Manual labeling</source>
        <translation>Rotulación manual</translation>
    </message>
    <message>
        <source>Expand cell</source>
        <translation>Ampliar celda</translation>
    </message>
    <message>
        <source>Contract cell</source>
        <translation>Reducir celda</translation>
    </message>
    <message>
        <source>Expand cell horizontally</source>
        <translation>Ampliar celda en horizontal</translation>
    </message>
    <message>
        <source>Expand cell vertically</source>
        <translation>Ampliar celda en vertical</translation>
    </message>
    <message>
        <source>Contract cell horizontally</source>
        <translation>Reducir celda en horizontal</translation>
    </message>
    <message>
        <source>Contract cell vertically</source>
        <translation>Reducir celda en vertical</translation>
    </message>
    <message>
        <source>Multiply...</source>
        <translation>Multiplicar...</translation>
    </message>
    <message>
        <source>Insert blank cell</source>
        <translation>Insertar celda vacía</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Desplazar</translation>
    </message>
    <message>
        <source>To change the order, drag a picture onto the cell of another picture on this page, or use the arrow buttons of its cell.</source>
        <translation>Para cambiar el orden, arrastre una imagen sobre la celda de otra imagen de esta página, o use los botones de flecha de su celda.</translation>
    </message>
</context>
<context>
    <name>TColorBox</name>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Granate</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliva</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Azul marino</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Púrpura</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Verde azulado</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Plata</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Lima</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fucsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Aguamarina</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personalizado...</translation>
    </message>
</context>
<context>
    <name>TColorSelector</name>
    <message>
        <source>More Colors...</source>
        <translation>Más colores...</translation>
    </message>
</context>
<context>
    <name>TCommandPanel</name>
    <message>
        <source>Move back</source>
        <translation>Mover hacia atrás</translation>
    </message>
    <message>
        <source>Move forth</source>
        <translation>Mover hacia delante</translation>
    </message>
    <message>
        <source>Turn left</source>
        <translation>Girar a la izquierda</translation>
    </message>
    <message>
        <source>Turn right</source>
        <translation>Girar a la derecha</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Cell menu</source>
        <translation>Menú de la celda</translation>
    </message>
</context>
<context>
    <name>TDataFile</name>
    <message>
        <source>Cannot read “%1”: %2</source>
        <translation>No se puede leer «%1»: %2</translation>
    </message>
    <message>
        <source>Cannot open “%1”: %2</source>
        <translation>No se puede abrir «%1»: %2</translation>
    </message>
    <message>
        <source>Cannot open “%1”: it is a folder.</source>
        <translation>No se puede abrir «%1»: es una carpeta.</translation>
    </message>
    <message>
        <source>Cannot create “%1”: %2</source>
        <translation>No se puede crear «%1»: %2</translation>
    </message>
    <message>
        <source>The name “%1” contains a zero character.</source>
        <translation>El nombre «%1» contiene un carácter nulo.</translation>
    </message>
    <message>
        <source>The name “%1” contains characters that cannot be stored; use letters of Western European languages.</source>
        <translation>El nombre «%1» contiene caracteres que no se pueden guardar; use letras de idiomas de Europa occidental.</translation>
    </message>
    <message>
        <source>The name “%1” is too long: at most %2 characters fit.</source>
        <translation>El nombre «%1» es demasiado largo: caben como máximo %2 caracteres.</translation>
    </message>
    <message>
        <source>Cannot store the value “%1”: %2</source>
        <translation>No se puede guardar el valor «%1»: %2</translation>
    </message>
    <message>
        <source>Changes to “%1” are already being grouped.</source>
        <translation>Los cambios en «%1» ya se están agrupando.</translation>
    </message>
    <message>
        <source>The file “%1” is read-only.</source>
        <translation>El archivo «%1» es de solo lectura.</translation>
    </message>
    <message>
        <source>The file “%1” is too large to be changed.</source>
        <translation>El archivo «%1» es demasiado grande para modificarlo.</translation>
    </message>
    <message>
        <source>Cannot write “%1”: %2</source>
        <translation>No se puede escribir «%1»: %2</translation>
    </message>
    <message>
        <source>The value “%1” is too large for a data file.</source>
        <translation>El valor «%1» es demasiado grande para un archivo de datos.</translation>
    </message>
</context>
<context>
    <name>TDimensionForm</name>
    <message>
        <source>Custom photo format</source>
        <translation>Formato de foto personalizado</translation>
    </message>
    <message>
        <source> Available Area </source>
        <translation> Área disponible </translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Ancho:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Alto:</translation>
    </message>
    <message>
        <source> Photo </source>
        <translation> Foto </translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pulg.</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Unidad:</translation>
    </message>
    <message>
        <source>Max images per page (Paper save):</source>
        <translation>Máx. de imágenes por página (ahorro de papel):</translation>
    </message>
    <message>
        <source>(Remove margins to maximize the available area)</source>
        <translation>(Quite los márgenes para aprovechar toda el área)</translation>
    </message>
    <message>
        <source>(Maximum size available)</source>
        <translation>(Tamaño máximo disponible)</translation>
    </message>
</context>
<context>
    <name>TFileListActions</name>
    <message>
        <source>&quot;%1&quot; already exists in this folder.</source>
        <translation>«%1» ya existe en esta carpeta.</translation>
    </message>
    <message>
        <source>Pasted from &quot;%1&quot;.</source>
        <translation>Pegado desde «%1».</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conservar ambos</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>No se pudo abrir «%1».</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propiedades</translation>
    </message>
    <message>
        <source>File Menu...</source>
        <translation>Menú de archivo...</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Modify Date</source>
        <translation>Fecha de modificación</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Ascendente</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Descendente</translation>
    </message>
    <message>
        <source>Name (first letter)</source>
        <translation>Nombre (primera letra)</translation>
    </message>
    <message>
        <source>Name (3 letters)</source>
        <translation>Nombre (3 letras)</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Desagrupar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Pasting...</source>
        <translation>Pegando...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Move the folder &quot;%1&quot; and everything in it to the trash?</source>
        <translation>¿Mover a la papelera la carpeta «%1» y todo su contenido?</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Delete Permanently</source>
        <translation>Eliminar definitivamente</translation>
    </message>
    <message>
        <source>New folder...</source>
        <translation>Nueva carpeta...</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot; permanently?</source>
        <translation>¿Eliminar «%1» definitivamente?</translation>
    </message>
    <message numerus="yes">
        <source>Delete these %n items permanently?</source>
        <translation>
            <numerusform>¿Eliminar definitivamente este %n elemento?</numerusform>
            <numerusform>¿Eliminar definitivamente estos %n elementos?</numerusform>
        </translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; to the trash?</source>
        <translation>¿Mover «%1» a la papelera?</translation>
    </message>
    <message numerus="yes">
        <source>Move these %n items to the trash?</source>
        <translation>
            <numerusform>¿Mover este %n elemento a la papelera?</numerusform>
            <numerusform>¿Mover estos %n elementos a la papelera?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFileListModel</name>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Sheetcrafter layout project</source>
        <translation>Proyecto de diseño de Sheetcrafter</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>Archivo %1</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modificado</translation>
    </message>
</context>
<context>
    <name>TFolderForm</name>
    <message>
        <source>Add new folder</source>
        <translation>Añadir carpeta nueva</translation>
    </message>
    <message>
        <source>Current directory:</source>
        <translation>Carpeta actual:</translation>
    </message>
    <message>
        <source>New folder:</source>
        <translation>Carpeta nueva:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Could not create folder!</source>
        <translation>¡No se pudo crear la carpeta!</translation>
    </message>
</context>
<context>
    <name>TFolderTree</name>
    <message>
        <source>Home</source>
        <translation>Carpeta personal</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Escritorio</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Sistema de archivos</translation>
    </message>
</context>
<context>
    <name>TFormColumnSettings</name>
    <message>
        <source>Column settings</source>
        <translation>Configuración de columnas</translation>
    </message>
    <message>
        <source>Check the columns you would like to make visible. Drag and Drop to reorder the columns.</source>
        <translation>Marque las columnas que desea mostrar. Arrástrelas para cambiar su orden.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TFullScreenForm</name>
    <message>
        <source>Viewer</source>
        <translation>Visor</translation>
    </message>
    <message>
        <source>Do you really want to delete &quot;%1&quot; for good?
It cannot be restored from the trash.</source>
        <translation>¿Eliminar «%1» definitivamente?
No se podrá recuperar de la papelera.</translation>
    </message>
    <message>
        <source>Do you really want to move &quot;%1&quot; to the trash?</source>
        <translation>¿Mover «%1» a la papelera?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>This picture cannot be shown.</source>
        <translation>No se puede mostrar esta imagen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be deleted.</source>
        <translation>No se pudo eliminar «%1».</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Slideshow</source>
        <translation>Presentación</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Zoom In [+]</source>
        <translation>Ampliar [+]</translation>
    </message>
    <message>
        <source>Zoom Out [-]</source>
        <translation>Reducir [-]</translation>
    </message>
    <message>
        <source>Fit to Screen</source>
        <translation>Ajustar a la pantalla</translation>
    </message>
    <message>
        <source>Original Size</source>
        <translation>Tamaño original</translation>
    </message>
    <message>
        <source>Fill Screen</source>
        <translation>Llenar la pantalla</translation>
    </message>
    <message>
        <source>Rotate View Left</source>
        <translation>Girar vista a la izquierda</translation>
    </message>
    <message>
        <source>Rotate View Right</source>
        <translation>Girar vista a la derecha</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>File data</source>
        <translation>Datos del archivo</translation>
    </message>
    <message>
        <source>Print mark</source>
        <translation>Marca de impresión</translation>
    </message>
    <message>
        <source>Navigation buttons</source>
        <translation>Botones de navegación</translation>
    </message>
    <message>
        <source>Restore default position</source>
        <translation>Restaurar la posición predeterminada</translation>
    </message>
    <message>
        <source>Mark for Printing</source>
        <translation>Marcar para imprimir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Background Color...</source>
        <translation>Color de fondo...</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparente</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Start the slideshow</source>
        <translation>Iniciar la presentación</translation>
    </message>
    <message>
        <source>Stop the slideshow</source>
        <translation>Detener la presentación</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Seconds per picture</source>
        <translation>Segundos por imagen</translation>
    </message>
    <message>
        <source>Marked for printing</source>
        <translation>Marcada para imprimir</translation>
    </message>
</context>
<context>
    <name>TGroupProxyModel</name>
    <message>
        <source>Zero</source>
        <translation>Vacío</translation>
    </message>
    <message>
        <source>Tiny</source>
        <translation>Diminuto</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Pequeño</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mediano</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Gigantic</source>
        <translation>Gigantesco</translation>
    </message>
    <message>
        <source>Last hour</source>
        <translation>Última hora</translation>
    </message>
    <message>
        <source>Last twenty-four hours</source>
        <translation>Últimas veinticuatro horas</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Esta semana</translation>
    </message>
    <message>
        <source>Two weeks ago</source>
        <translation>Hace dos semanas</translation>
    </message>
    <message>
        <source>Three weeks ago</source>
        <translation>Hace tres semanas</translation>
    </message>
    <message>
        <source>A month ago</source>
        <translation>Hace un mes</translation>
    </message>
    <message>
        <source>Two months ago</source>
        <translation>Hace dos meses</translation>
    </message>
    <message>
        <source>Three months ago</source>
        <translation>Hace tres meses</translation>
    </message>
    <message>
        <source>Four months ago</source>
        <translation>Hace cuatro meses</translation>
    </message>
    <message>
        <source>Five months ago</source>
        <translation>Hace cinco meses</translation>
    </message>
    <message>
        <source>Six months ago</source>
        <translation>Hace seis meses</translation>
    </message>
    <message>
        <source>Earlier this year</source>
        <translation>A principios de este año</translation>
    </message>
    <message>
        <source>A long time ago</source>
        <translation>Hace mucho tiempo</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
</context>
<context>
    <name>THttp</name>
    <message>
        <source>Only https:// addresses can be used: %1</source>
        <translation>Solo se pueden usar direcciones https://: %1</translation>
    </message>
    <message>
        <source>Not a web address: %1</source>
        <translation>No es una dirección web: %1</translation>
    </message>
    <message>
        <source>The server %1 did not answer in time.</source>
        <translation>El servidor %1 no respondió a tiempo.</translation>
    </message>
    <message>
        <source>The file at %1 is larger than %2 MB.</source>
        <translation>El archivo en %1 ocupa más de %2 MB.</translation>
    </message>
    <message>
        <source>The server answered %1 %2.</source>
        <translation>El servidor respondió %1 %2.</translation>
    </message>
    <message>
        <source>The server sent no answer.</source>
        <translation>El servidor no envió ninguna respuesta.</translation>
    </message>
</context>
<context>
    <name>TImageFormatOptionsForm</name>
    <message>
        <source>&amp;Quality (1-100):</source>
        <translation>&amp;Calidad (1-100):</translation>
    </message>
    <message>
        <source>&amp;Compression level (0-9):</source>
        <translation>&amp;Nivel de compresión (0-9):</translation>
    </message>
    <message>
        <source>&amp;Compression:</source>
        <translation>&amp;Compresión:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>%1 Options</source>
        <translation>Opciones de %1</translation>
    </message>
</context>
<context>
    <name>TImageOptionsForm</name>
    <message>
        <source>Image Settings</source>
        <translation>Ajustes de imagen</translation>
    </message>
    <message>
        <source>Width (Pixels):</source>
        <translation>Ancho (píxeles):</translation>
    </message>
    <message>
        <source>Height (Pixels):</source>
        <translation>Alto (píxeles):</translation>
    </message>
    <message>
        <source>Resolution (DPI):</source>
        <translation>Resolución (ppp):</translation>
    </message>
    <message>
        <source>Background Color:</source>
        <translation>Color de fondo:</translation>
    </message>
    <message>
        <source>Minimum width and height is 100 pixels</source>
        <translation>El ancho y el alto mínimos son 100 píxeles</translation>
    </message>
    <message>
        <source>DPI value must be between 50 and 1200</source>
        <translation>La resolución debe estar entre 50 y 1200 ppp</translation>
    </message>
    <message>
        <source>The image is too large: at most %L1 million pixels</source>
        <translation>La imagen es demasiado grande: %L1 millones de píxeles como máximo</translation>
    </message>
</context>
<context>
    <name>TLayoutForm</name>
    <message>
        <source>Create Layout</source>
        <translation>Crear diseño</translation>
    </message>
    <message>
        <source>Layout Options</source>
        <translation>Opciones de diseño</translation>
    </message>
    <message>
        <source>Simple Page</source>
        <translation>Página simple</translation>
    </message>
    <message>
        <source>One full size image per page</source>
        <translation>Una imagen a tamaño completo por página</translation>
    </message>
    <message>
        <source>Fixed Photo Size</source>
        <translation>Tamaño de foto fijo</translation>
    </message>
    <message>
        <source>Standard and custom photo formats</source>
        <translation>Formatos de foto estándar y personalizados</translation>
    </message>
    <message>
        <source>Flexible Grid Layout</source>
        <translation>Cuadrícula flexible</translation>
    </message>
    <message>
        <source>Images in columns and rows with captions</source>
        <translation>Imágenes en columnas y filas con rótulos</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Page Margins...</source>
        <translation>Márgenes de página...</translation>
    </message>
    <message>
        <source>Grow to fill cell</source>
        <translation>Ampliar hasta llenar la celda</translation>
    </message>
    <message>
        <source>Align to baseline</source>
        <translation>Alinear a la línea base</translation>
    </message>
    <message>
        <source>Rotate for best fit</source>
        <translation>Girar para el mejor ajuste</translation>
    </message>
    <message>
        <source>Turn counterclockwise</source>
        <translation>Girar en sentido antihorario</translation>
    </message>
    <message>
        <source>Turn clockwise</source>
        <translation>Girar en sentido horario</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pulg.</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Columnas:</translation>
    </message>
    <message>
        <source>Rows:</source>
        <translation>Filas:</translation>
    </message>
    <message>
        <source>Spacing:</source>
        <translation>Espaciado:</translation>
    </message>
    <message>
        <source>Borders</source>
        <translation>Bordes</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Labeling...</source>
        <translation>Rotulación...</translation>
    </message>
    <message>
        <source>Background / Logo...</source>
        <translation>Fondo / logotipo...</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personalizado...</translation>
    </message>
    <message>
        <source>Paper Save</source>
        <translation>Ahorro de papel</translation>
    </message>
    <message>
        <source>Cut marks</source>
        <translation>Marcas de corte</translation>
    </message>
    <message>
        <source> General</source>
        <translation> General</translation>
    </message>
    <message>
        <source> Grid</source>
        <translation> Cuadrícula</translation>
    </message>
    <message>
        <source> Photo</source>
        <translation> Foto</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Printer Setup...</source>
        <translation>Configurar impresora...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimir...</translation>
    </message>
    <message>
        <source>PDF Settings...</source>
        <translation>Ajustes de PDF...</translation>
    </message>
    <message>
        <source>Create...</source>
        <translation>Crear...</translation>
    </message>
    <message>
        <source>Image Settings...</source>
        <translation>Ajustes de imagen...</translation>
    </message>
    <message>
        <source>Save Image...</source>
        <translation>Guardar imagen...</translation>
    </message>
    <message>
        <source> Printer</source>
        <translation> Impresora</translation>
    </message>
    <message>
        <source>  PDF</source>
        <translation>  PDF</translation>
    </message>
    <message>
        <source> Image</source>
        <translation> Imagen</translation>
    </message>
    <message>
        <source>Cell Size</source>
        <translation>Tamaño de celda</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Plantilla</translation>
    </message>
    <message>
        <source>List of layout presets</source>
        <translation>Lista de plantillas de diseño</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Plantillas</translation>
    </message>
    <message>
        <source>Add/Save layout preset</source>
        <translation>Añadir/guardar plantilla de diseño</translation>
    </message>
    <message>
        <source>Remove layout preset</source>
        <translation>Quitar plantilla de diseño</translation>
    </message>
    <message>
        <source>Remove current layout preset</source>
        <translation>Quitar la plantilla de diseño actual</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Diseño</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir proyecto</translation>
    </message>
    <message>
        <source>Open a saved layout with pictures</source>
        <translation>Abrir un diseño guardado con sus imágenes</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Save layout and picture selection</source>
        <translation>Guardar el diseño y la selección de imágenes</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Back to Browser</source>
        <translation>Volver al explorador</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Primera</translation>
    </message>
    <message>
        <source>P&amp;rev</source>
        <translation>&amp;Anterior</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Siguiente</translation>
    </message>
    <message>
        <source>La&amp;st</source>
        <translation>&amp;Última</translation>
    </message>
    <message>
        <source>&lt;None&gt;</source>
        <translation>&lt;Ninguna&gt;</translation>
    </message>
    <message>
        <source>&lt;Modified&gt;</source>
        <translation>&lt;Modificada&gt;</translation>
    </message>
    <message>
        <source>No printer installed</source>
        <translation>No hay ninguna impresora instalada</translation>
    </message>
    <message>
        <source>Preparing list of pictures...</source>
        <translation>Preparando la lista de imágenes...</translation>
    </message>
    <message>
        <source>Grow to fill page</source>
        <translation>Ampliar hasta llenar la página</translation>
    </message>
    <message>
        <source>Grow to fill photo</source>
        <translation>Ampliar hasta llenar la foto</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Create PDF file</source>
        <translation>Crear archivo PDF</translation>
    </message>
    <message>
        <source>Adobe PDF Files (*.pdf)</source>
        <translation>Archivos Adobe PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Guardar imagen</translation>
    </message>
    <message>
        <source>Creating PDF file...</source>
        <translation>Creando el archivo PDF...</translation>
    </message>
    <message>
        <source>Saving images...</source>
        <translation>Guardando imágenes...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>%1 written.</source>
        <translation>Se ha escrito %1.</translation>
    </message>
    <message>
        <source>%1 files written to %2.</source>
        <translation>Se han escrito %1 archivos en %2.</translation>
    </message>
    <message>
        <source>These pictures could not be read and were left empty:</source>
        <translation>Estas imágenes no se pudieron leer y se han dejado en blanco:</translation>
    </message>
    <message>
        <source>Open Layout</source>
        <translation>Abrir diseño</translation>
    </message>
    <message>
        <source>Layout Files (*.kvl)</source>
        <translation>Archivos de diseño (*.kvl)</translation>
    </message>
    <message>
        <source>Save Layout</source>
        <translation>Guardar diseño</translation>
    </message>
    <message>
        <source>Building picture list...</source>
        <translation>Creando la lista de imágenes...</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>No se encontró el archivo %1</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>No se encontraron %1 archivos</translation>
    </message>
    <message>
        <source>Actual Image Size</source>
        <translation>Tamaño real de la imagen</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Cancelling the print job...</source>
        <translation>Cancelando el trabajo de impresión...</translation>
    </message>
    <message>
        <source>Connecting to the printer %1...</source>
        <translation>Conectando con la impresora %1...</translation>
    </message>
    <message>
        <source>The printer %1 offers no paper %2.</source>
        <translation>La impresora %1 no ofrece el papel %2.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>Create P&amp;DF...</source>
        <translation>Crear P&amp;DF...</translation>
    </message>
    <message>
        <source>Save &amp;Image...</source>
        <translation>Guardar &amp;imagen...</translation>
    </message>
    <message>
        <source>&amp;Back to Browser</source>
        <translation>&amp;Volver al explorador</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>Turn Picture &amp;Left</source>
        <translation>Girar imagen a la &amp;izquierda</translation>
    </message>
    <message>
        <source>Turn Picture &amp;Right</source>
        <translation>Girar imagen a la &amp;derecha</translation>
    </message>
    <message>
        <source>&amp;Enlarge Picture in Its Cell</source>
        <translation>&amp;Ampliar la imagen en su celda</translation>
    </message>
    <message>
        <source>&amp;Shrink Picture in Its Cell</source>
        <translation>&amp;Reducir la imagen en su celda</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Acercar</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>A&amp;lejar</translation>
    </message>
    <message>
        <source>&amp;Fit Page</source>
        <translation>&amp;Ajustar página</translation>
    </message>
    <message>
        <source>F&amp;irst Page</source>
        <translation>&amp;Primera página</translation>
    </message>
    <message>
        <source>&amp;Previous Page</source>
        <translation>Página an&amp;terior</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>Página &amp;siguiente</translation>
    </message>
    <message>
        <source>&amp;Last Page</source>
        <translation>&amp;Última página</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Desea reemplazarlo?</translation>
    </message>
    <message numerus="yes">
        <source>%n page file(s) of an earlier export would be replaced.
Do you want to replace them?</source>
        <translation>
            <numerusform>Se reemplazaría %n archivo de página de una exportación anterior.
¿Desea reemplazarlo?</numerusform>
            <numerusform>Se reemplazarían %n archivos de página de una exportación anterior.
¿Desea reemplazarlos?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>No files</source>
        <translation>Ningún archivo</translation>
    </message>
    <message>
        <source>file</source>
        <translation>archivo</translation>
    </message>
    <message>
        <source>files</source>
        <translation>archivos</translation>
    </message>
    <message>
        <source>The folder %1 cannot be opened.</source>
        <translation>No se puede abrir la carpeta %1.</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Sistema de archivos</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Carpeta personal</translation>
    </message>
    <message>
        <source> (multiple folders)</source>
        <translation> (varias carpetas)</translation>
    </message>
    <message>
        <source>Preparing list of marked pictures...</source>
        <translation>Preparando la lista de imágenes marcadas...</translation>
    </message>
    <message>
        <source>New folder...</source>
        <translation>Carpeta nueva...</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Eliminar carpeta</translation>
    </message>
    <message>
        <source>Create Layout...</source>
        <translation>Crear diseño...</translation>
    </message>
    <message>
        <source>Create Layout</source>
        <translation>Crear diseño</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select 1. files 2. all</source>
        <translation>Seleccionar: 1. archivos 2. todo</translation>
    </message>
    <message>
        <source>Cancel selection</source>
        <translation>Cancelar la selección</translation>
    </message>
    <message>
        <source>Select marked files</source>
        <translation>Seleccionar los archivos marcados</translation>
    </message>
    <message>
        <source>Mark all files</source>
        <translation>Marcar todos los archivos</translation>
    </message>
    <message>
        <source>Unmark all files</source>
        <translation>Desmarcar todos los archivos</translation>
    </message>
    <message>
        <source>Mark selected files</source>
        <translation>Marcar los archivos seleccionados</translation>
    </message>
    <message>
        <source>Unmark selected files</source>
        <translation>Desmarcar los archivos seleccionados</translation>
    </message>
    <message>
        <source>Multiple Folders</source>
        <translation>Varias carpetas</translation>
    </message>
    <message>
        <source>Enable multiple folder printing</source>
        <translation>Activar la impresión desde varias carpetas</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>File Details</source>
        <translation>Detalles de archivo</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniaturas</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Visor</translation>
    </message>
    <message>
        <source>Slideshow</source>
        <translation>Presentación</translation>
    </message>
    <message>
        <source>Image Preview</source>
        <translation>Vista previa de imagen</translation>
    </message>
    <message>
        <source>Rebuild Thumbnails</source>
        <translation>Regenerar miniaturas</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Buscar actualizaciones...</translation>
    </message>
    <message>
        <source>Sheetcrafter Homepage</source>
        <translation>Sitio web de Sheetcrafter</translation>
    </message>
    <message>
        <source>Follow Us</source>
        <translation>Síguenos</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>Show folders</source>
        <translation>Mostrar carpetas</translation>
    </message>
    <message>
        <source>Show hidden files</source>
        <translation>Mostrar archivos ocultos</translation>
    </message>
    <message>
        <source>Show image files only</source>
        <translation>Mostrar solo archivos de imagen</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>Tamaño de las miniaturas</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Arrange by</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Agrupar por</translation>
    </message>
    <message>
        <source>Color Scheme</source>
        <translation>Combinación de colores</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Explorador</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>«%1» no existe.</translation>
    </message>
    <message>
        <source>Shown instead: %1</source>
        <translation>Se muestra en su lugar: %1</translation>
    </message>
</context>
<context>
    <name>TMarginsForm</name>
    <message>
        <source>Page Margins</source>
        <translation>Márgenes de página</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pulg.</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Unidad:</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Izquierda:</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Arriba:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Derecha:</translation>
    </message>
    <message>
        <source>Bottom:</source>
        <translation>Abajo:</translation>
    </message>
    <message>
        <source>Percent of smallest page dimension</source>
        <translation>Porcentaje de la dimensión menor de la página</translation>
    </message>
    <message>
        <source>Absolute margins, no effect if outside of the printable area</source>
        <translation>Márgenes absolutos; sin efecto fuera del área imprimible</translation>
    </message>
</context>
<context>
    <name>TMultiplyForm</name>
    <message>
        <source>Multiply Picture</source>
        <translation>Multiplicar imagen</translation>
    </message>
    <message>
        <source>Selected picture:</source>
        <translation>Imagen seleccionada:</translation>
    </message>
    <message>
        <source>Number of copies:</source>
        <translation>Número de copias:</translation>
    </message>
</context>
<context>
    <name>TOptionsForm</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source> Fit to Screen </source>
        <translation> Ajustar a la pantalla </translation>
    </message>
    <message>
        <source>Reduce if larger than screen</source>
        <translation>Reducir si es mayor que la pantalla</translation>
    </message>
    <message>
        <source>Magnify if smaller than screen</source>
        <translation>Ampliar si es menor que la pantalla</translation>
    </message>
    <message>
        <source>Reset for each picture</source>
        <translation>Restablecer en cada imagen</translation>
    </message>
    <message>
        <source> Quality </source>
        <translation> Calidad </translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rápida</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Óptima</translation>
    </message>
    <message>
        <source> Mouse Wheel </source>
        <translation> Rueda del ratón </translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Next/previous picture</source>
        <translation>Imagen siguiente/anterior</translation>
    </message>
    <message>
        <source> Multi Monitor </source>
        <translation> Varios monitores </translation>
    </message>
    <message>
        <source>Show viewer on second screen</source>
        <translation>Mostrar el visor en la segunda pantalla</translation>
    </message>
    <message>
        <source>Enable color management (ICM)</source>
        <translation>Activar la gestión del color (ICM)</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Visor</translation>
    </message>
    <message>
        <source> Thumbnail Size </source>
        <translation> Tamaño de miniatura </translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Hide filename</source>
        <translation>Ocultar el nombre de archivo</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automática</translation>
    </message>
    <message>
        <source>High (slower)</source>
        <translation>Alta (más lenta)</translation>
    </message>
    <message>
        <source> Cache </source>
        <translation> Caché </translation>
    </message>
    <message>
        <source>Store cache files centrally</source>
        <translation>Guardar la caché en un lugar central</translation>
    </message>
    <message>
        <source>Cache Folder...</source>
        <translation>Carpeta de caché...</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniaturas</translation>
    </message>
    <message>
        <source> Initial Folder </source>
        <translation> Carpeta inicial </translation>
    </message>
    <message>
        <source>Folder last opened</source>
        <translation>Última carpeta abierta</translation>
    </message>
    <message>
        <source>Specific folder:</source>
        <translation>Carpeta concreta:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source> Double Click </source>
        <translation> Doble clic </translation>
    </message>
    <message>
        <source>Launch associated application</source>
        <translation>Abrir con la aplicación asociada</translation>
    </message>
    <message>
        <source>View picture in fullscreen mode</source>
        <translation>Ver la imagen a pantalla completa</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Select the initial folder</source>
        <translation>Seleccione la carpeta inicial</translation>
    </message>
    <message>
        <source>Select the location for the cache files</source>
        <translation>Seleccione la ubicación de la caché</translation>
    </message>
</context>
<context>
    <name>TPDFOptionsForm</name>
    <message>
        <source>PDF Settings</source>
        <translation>Ajustes de PDF</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personalizado...</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Resolution (DPI):</source>
        <translation>Resolución (ppp):</translation>
    </message>
    <message>
        <source> Orientation </source>
        <translation> Orientación </translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
</context>
<context>
    <name>TPictureLabelingForm</name>
    <message>
        <source>Manual Labeling</source>
        <translation>Rotulación manual</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Izquierda:</translation>
    </message>
    <message>
        <source>Center:</source>
        <translation>Centro:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Derecha:</translation>
    </message>
    <message>
        <source>Image Header</source>
        <translation>Encabezado de imagen</translation>
    </message>
    <message>
        <source> Header Caption </source>
        <translation> Texto del encabezado </translation>
    </message>
    <message>
        <source>Image Footer</source>
        <translation>Pie de imagen</translation>
    </message>
    <message>
        <source> Footer Caption </source>
        <translation> Texto del pie </translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
</context>
<context>
    <name>TProgressForm</name>
    <message>
        <source>Printing</source>
        <translation>Impresión</translation>
    </message>
    <message>
        <source>Printing page %1</source>
        <translation>Imprimiendo la página %1</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TPropertiesDialog</name>
    <message>
        <source>Properties of %1</source>
        <translation>Propiedades de %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Carpeta:</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Tamaño:</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 bytes)</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Modificado:</translation>
    </message>
    <message>
        <source>Created:</source>
        <translation>Creado:</translation>
    </message>
    <message>
        <source>Link to:</source>
        <translation>Enlace a:</translation>
    </message>
    <message>
        <source>Reading the picture&apos;s details...</source>
        <translation>Leyendo los datos de la imagen...</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Pixels:</source>
        <translation>Píxeles:</translation>
    </message>
    <message>
        <source>%1 × %2 (%3 megapixels)</source>
        <translation>%1 × %2 (%3 megapíxeles)</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>no se puede leer</translation>
    </message>
    <message>
        <source>Taken:</source>
        <translation>Tomada:</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Camera:</source>
        <translation>Cámara:</translation>
    </message>
    <message>
        <source>Lens:</source>
        <translation>Objetivo:</translation>
    </message>
    <message>
        <source>Exposure:</source>
        <translation>Exposición:</translation>
    </message>
    <message>
        <source>Aperture:</source>
        <translation>Apertura:</translation>
    </message>
    <message>
        <source>ISO:</source>
        <translation>ISO:</translation>
    </message>
    <message>
        <source>Focal length:</source>
        <translation>Distancia focal:</translation>
    </message>
    <message>
        <source>Flash:</source>
        <translation>Flash:</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Posición:</translation>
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
        <translation>Altitud:</translation>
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
        <translation>Informe</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>No se encontraron %1 archivos</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>No se encontró el archivo %1</translation>
    </message>
</context>
<context>
    <name>TSafeFile</name>
    <message>
        <source>the file is read-only</source>
        <translation>el archivo es de solo lectura</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Auto Labeling</source>
        <translation>Rotulación automática</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Izquierda:</translation>
    </message>
    <message>
        <source>Center:</source>
        <translation>Centro:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Derecha:</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source> Font </source>
        <translation> Fuente </translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Fuente...</translation>
    </message>
    <message>
        <source> Align with  </source>
        <translation> Alinear con  </translation>
    </message>
    <message>
        <source>Cell border</source>
        <translation>Borde de la celda</translation>
    </message>
    <message>
        <source>Picture border</source>
        <translation>Borde de la imagen</translation>
    </message>
    <message>
        <source>Inside picture</source>
        <translation>Dentro de la imagen</translation>
    </message>
    <message>
        <source>Page Header</source>
        <translation>Encabezado de página</translation>
    </message>
    <message>
        <source> Page Header Caption </source>
        <translation> Texto del encabezado de página </translation>
    </message>
    <message>
        <source>Page Footer</source>
        <translation>Pie de página</translation>
    </message>
    <message>
        <source> Page Footer Caption </source>
        <translation> Texto del pie de página </translation>
    </message>
    <message>
        <source>Cell Header</source>
        <translation>Encabezado de celda</translation>
    </message>
    <message>
        <source> Cell Header Caption </source>
        <translation> Texto del encabezado de celda </translation>
    </message>
    <message>
        <source>Cell Footer</source>
        <translation>Pie de celda</translation>
    </message>
    <message>
        <source> Cell Footer Caption </source>
        <translation> Texto del pie de celda </translation>
    </message>
    <message>
        <source>Multiple Lines</source>
        <translation>Varias líneas</translation>
    </message>
    <message>
        <source>Alignment:</source>
        <translation>Alineación:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
</context>
<context>
    <name>TShellList</name>
    <message>
        <source>More...</source>
        <translation>Más...</translation>
    </message>
</context>
<context>
    <name>TSourceCache</name>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>No se puede crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The folder %1 is not a private folder of this user.</source>
        <translation>La carpeta %1 no es una carpeta privada de este usuario.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made private.</source>
        <translation>No se puede hacer privada la carpeta %1.</translation>
    </message>
</context>
<context>
    <name>TSourceResolve</name>
    <message>
        <source>%1 has not been copied yet.</source>
        <translation>%1 aún no se ha copiado.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 no es un archivo.</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 está vacío.</translation>
    </message>
    <message>
        <source>FTP addresses are not supported: %1</source>
        <translation>Las direcciones FTP no son compatibles: %1</translation>
    </message>
    <message>
        <source>Addresses of this kind are not supported: %1</source>
        <translation>Las direcciones de este tipo no son compatibles: %1</translation>
    </message>
</context>
<context>
    <name>TSplashForm</name>
    <message>
        <source>Photo layouts and printing</source>
        <translation>Composición e impresión de fotos</translation>
    </message>
</context>
<context>
    <name>TTagPopupMenu</name>
    <message>
        <source>Total number of pages</source>
        <translation>Número total de páginas</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Número de página</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Ruta del archivo</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Current date (long format)</source>
        <translation>Fecha actual (formato largo)</translation>
    </message>
    <message>
        <source>Current date (short format)</source>
        <translation>Fecha actual (formato corto)</translation>
    </message>
    <message>
        <source>Current time</source>
        <translation>Hora actual</translation>
    </message>
    <message>
        <source>Ampersand character (&amp;&amp;)</source>
        <translation>Carácter et (&amp;&amp;)</translation>
    </message>
    <message>
        <source>Filename including extension</source>
        <translation>Nombre de archivo con extensión</translation>
    </message>
    <message>
        <source>Filename only (no extension)</source>
        <translation>Solo nombre de archivo (sin extensión)</translation>
    </message>
    <message>
        <source>Extension only (no filename)</source>
        <translation>Solo extensión (sin nombre)</translation>
    </message>
    <message>
        <source>Modify date (long format)</source>
        <translation>Fecha de modificación (formato largo)</translation>
    </message>
    <message>
        <source>Modify date (short format)</source>
        <translation>Fecha de modificación (formato corto)</translation>
    </message>
    <message>
        <source>Modify time</source>
        <translation>Hora de modificación</translation>
    </message>
    <message>
        <source>Create date (long format)</source>
        <translation>Fecha de creación (formato largo)</translation>
    </message>
    <message>
        <source>Create date (short format)</source>
        <translation>Fecha de creación (formato corto)</translation>
    </message>
    <message>
        <source>Create time</source>
        <translation>Hora de creación</translation>
    </message>
    <message>
        <source>File size</source>
        <translation>Tamaño del archivo</translation>
    </message>
    <message>
        <source>Width x Height (pixels)</source>
        <translation>Ancho x alto (píxeles)</translation>
    </message>
    <message>
        <source>Width (pixels)</source>
        <translation>Ancho (píxeles)</translation>
    </message>
    <message>
        <source>Height (pixels)</source>
        <translation>Alto (píxeles)</translation>
    </message>
    <message>
        <source>Number of colors</source>
        <translation>Número de colores</translation>
    </message>
    <message>
        <source>Number of bits per pixels</source>
        <translation>Bits por píxel</translation>
    </message>
    <message>
        <source>Sequential number</source>
        <translation>Número consecutivo</translation>
    </message>
    <message>
        <source>Blank line (reserve space)</source>
        <translation>Línea en blanco (reservar espacio)</translation>
    </message>
    <message>
        <source>Backslash character (\)</source>
        <translation>Barra invertida (\)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>Date taken (long format)</source>
        <translation>Fecha de captura (formato largo)</translation>
    </message>
    <message>
        <source>Date taken (short format)</source>
        <translation>Fecha de captura (formato corto)</translation>
    </message>
    <message>
        <source>Time taken</source>
        <translation>Hora de captura</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Lens</source>
        <translation>Objetivo</translation>
    </message>
    <message>
        <source>Exposure (aperture, shutter, ISO, focal length)</source>
        <translation>Exposición (apertura, obturador, ISO, distancia focal)</translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation>Apertura</translation>
    </message>
    <message>
        <source>Shutter speed</source>
        <translation>Velocidad de obturación</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>Sensibilidad ISO</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Distancia focal</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Palabras clave</translation>
    </message>
    <message>
        <source>Photo data</source>
        <translation>Datos de la foto</translation>
    </message>
</context>
<context>
    <name>TdlgAddPreset</name>
    <message>
        <source>Add/Save Layout Preset</source>
        <translation>Añadir/guardar plantilla de diseño</translation>
    </message>
    <message>
        <source>Add new preset</source>
        <translation>Añadir plantilla nueva</translation>
    </message>
    <message>
        <source>Save existing preset</source>
        <translation>Guardar plantilla existente</translation>
    </message>
</context>
<context>
    <name>TdlgBackground</name>
    <message>
        <source>Background / Logo</source>
        <translation>Fondo / logotipo</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Ningún archivo seleccionado</translation>
    </message>
    <message>
        <source>Background/logo files</source>
        <translation>Archivos de fondo o logotipo</translation>
    </message>
    <message>
        <source>Image file...</source>
        <translation>Archivo de imagen...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source> Opacity </source>
        <translation> Opacidad </translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparente</translation>
    </message>
    <message>
        <source>Opaque</source>
        <translation>Opaco</translation>
    </message>
    <message>
        <source>Add as background</source>
        <translation>Añadir como fondo</translation>
    </message>
    <message>
        <source> Position </source>
        <translation> Posición </translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Arriba a la izquierda</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Arriba en el centro</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Arriba a la derecha</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Abajo a la izquierda</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Abajo en el centro</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Abajo a la derecha</translation>
    </message>
    <message>
        <source> Size </source>
        <translation> Tamaño </translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pulg.</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Alto:</translation>
    </message>
    <message>
        <source>Add as logo</source>
        <translation>Añadir como logotipo</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Abrir imagen</translation>
    </message>
</context>
<context>
    <name>TdlgCustomPdfSize</name>
    <message>
        <source>Custom format</source>
        <translation>Formato personalizado</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>pulg.</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Unidad:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Ancho:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Alto:</translation>
    </message>
</context>
<context>
    <name>TdlgModeWizard</name>
    <message>
        <source>Select Page Mode</source>
        <translation>Seleccionar modo de página</translation>
    </message>
    <message>
        <source>Which kind of layout do you want to create?</source>
        <translation>¿Qué tipo de diseño desea crear?</translation>
    </message>
    <message>
        <source>Simple Page</source>
        <translation>Página simple</translation>
    </message>
    <message>
        <source>One full size image per page. Image size depends on paper size.</source>
        <translation>Una imagen a tamaño completo por página. El tamaño de la imagen depende del papel.</translation>
    </message>
    <message>
        <source>Fixed Photo Size</source>
        <translation>Tamaño de foto fijo</translation>
    </message>
    <message>
        <source>Multiple fixed size images on a page. Includes standard photo formats.</source>
        <translation>Varias imágenes de tamaño fijo en una página. Incluye formatos de foto estándar.</translation>
    </message>
    <message>
        <source>Flexible Grid Layout</source>
        <translation>Cuadrícula flexible</translation>
    </message>
    <message>
        <source>Images in columns and rows with captions. Pages with custom background or logo.</source>
        <translation>Imágenes en columnas y filas con rótulos. Páginas con fondo o logotipo propios.</translation>
    </message>
    <message>
        <source>Mark all files</source>
        <translation>Marcar todos los archivos</translation>
    </message>
    <message>
        <source>Do not show this dialog again</source>
        <translation>No volver a mostrar este diálogo</translation>
    </message>
</context>
<context>
    <name>TdlgUpdateCheck</name>
    <message>
        <source>Check for Update</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Installed version:</source>
        <translation>Versión instalada:</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>Versión actual:</translation>
    </message>
    <message>
        <source>Download now</source>
        <translation>Descargar ahora</translation>
    </message>
    <message>
        <source>Open download page</source>
        <translation>Abrir la página de descarga</translation>
    </message>
    <message>
        <source>You have the latest version!</source>
        <translation>¡Tiene la versión más reciente!</translation>
    </message>
    <message>
        <source>A newer version is available!</source>
        <translation>¡Hay una versión más reciente!</translation>
    </message>
    <message>
        <source>Could not retrieve version information</source>
        <translation>No se pudo obtener la información de versión</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>https://www.orvelan.com/download/</source>
        <translation>https://www.orvelan.com/es/download/</translation>
    </message>
    <message>
        <source>Could not open Browser</source>
        <translation>No se pudo abrir el navegador</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>«%1» no existe.</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;.</source>
        <translation>No se pudo crear la carpeta «%1».</translation>
    </message>
    <message>
        <source>Could not move &quot;%1&quot; to the trash: %2</source>
        <translation>No se pudo mover «%1» a la papelera: %2</translation>
    </message>
    <message>
        <source>no trash can hold it</source>
        <translation>ninguna papelera puede contenerlo</translation>
    </message>
    <message>
        <source>Moving &quot;%1&quot; to the trash could not be confirmed.</source>
        <translation>No se pudo confirmar que «%1» se moviera a la papelera.</translation>
    </message>
</context>
</TS>
