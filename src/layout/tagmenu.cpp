/*
 * Builds checkable popup menus of tag codes for a caption edit and inserts or removes the codes in
 * that edit's text. The page menu is flat; the cell menu has File, Photo data and Others submenus.
 * Each action's data is its index in FLabelNames, and its check mark shows whether the edit's text
 * contains that tag. A click inserts an unchecked tag or removes every copy of a checked one, then
 * syncs all marks again. One menu per button is kept in a dynamic property of the button, reused
 * while it serves the same edit, and deleted by FreeTagMenu.
 */
#include "layout/tagmenu.h"

#include <QAbstractButton>
#include <QCursor>
#include <QLineEdit>

namespace {

// label is untranslated source text, marked with QT_TRANSLATE_NOOP and translated by tr when the
// menu is built. tag is inserted into the edit exactly as written.
struct TTagItem {
    const char *label;
    const char *tag;
};

// Page tags, directly in the menu.
constexpr TTagItem kPageTags[] = {
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Total number of pages"), "&N"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Page number"), "&n"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "File path"), "&P"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Folder"), "&p"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Current date (long format)"), "&D"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Current date (short format)"), "&d"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Current time"), "&t"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Ampersand character (&&)"), "&&"},
};

// Cell tags: the "File" group.
constexpr TTagItem kFileTags[] = {
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Filename including extension"), "\\F"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Filename only (no extension)"), "\\f"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Extension only (no filename)"), "\\e"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "File path"), "\\P"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Folder"), "\\p"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Modify date (long format)"), "\\D"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Modify date (short format)"), "\\d"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Modify time"), "\\t"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Create date (long format)"), "\\X"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Create date (short format)"), "\\x"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Create time"), "\\y"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "File size"), "\\S"},
};

// Cell tags: the "Others" group, a separator before the sequential number.
constexpr TTagItem kPixelTags[] = {
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Width x Height (pixels)"), "\\R"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Width (pixels)"), "\\w"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Height (pixels)"), "\\h"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Number of colors"), "\\c"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Number of bits per pixels"), "\\b"},
};
// Cell tags: the "Photo data" group, from the photo's EXIF, XMP and IPTC.
constexpr TTagItem kPhotoTags[] = {
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Date taken (long format)"), "\\K"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Date taken (short format)"), "\\k"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Time taken"), "\\m"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Camera"), "\\C"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Lens"), "\\L"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Exposure (aperture, shutter, ISO, focal length)"), "\\E"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Aperture"), "\\a"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Shutter speed"), "\\s"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "ISO speed"), "\\i"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Focal length"), "\\z"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Title"), "\\T"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Description"), "\\B"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Keywords"), "\\W"},
};
// Added to "Others" after the separator that follows the pixel tags.
constexpr TTagItem kListTags[] = {
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Sequential number"), "\\#"},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Blank line (reserve space)"), "\\="},
    {QT_TRANSLATE_NOOP("TTagPopupMenu", "Backslash character (\\)"), "\\\\"},
};

// Whether the item showed its check mark before it was clicked (a click
// toggles the action's own state before the handler runs).
constexpr const char *kWasChecked = "tagChecked";
// Name of the dynamic property on a "Tags" button that holds its menu as a QObject pointer.
constexpr const char *kMenuProperty = "tagMenu";

}  // namespace

TTagPopupMenu::TTagPopupMenu(QWidget *owner, TTagMenuType menuType, QLineEdit *editControl)
    : QMenu(owner), FEditControl(editControl)
{
    setObjectName(QStringLiteral("TagMenu"));
    if (menuType == tmPrintPage) {
        for (const auto &t : kPageTags)
            addTag(this, tr(t.label), QString::fromLatin1(t.tag));
    } else if (menuType == tmPrintCell) {
        QMenu *file = addMenu(tr("File"));
        file->setObjectName(QStringLiteral("TagMenuFile"));
        for (const auto &t : kFileTags)
            addTag(file, tr(t.label), QString::fromLatin1(t.tag));
        QMenu *photo = addMenu(tr("Photo data"));
        photo->setObjectName(QStringLiteral("TagMenuPhoto"));
        for (const auto &t : kPhotoTags)
            addTag(photo, tr(t.label), QString::fromLatin1(t.tag));
        QMenu *others = addMenu(tr("Others"));
        others->setObjectName(QStringLiteral("TagMenuOthers"));
        for (const auto &t : kPixelTags)
            addTag(others, tr(t.label), QString::fromLatin1(t.tag));
        others->addSeparator();
        for (const auto &t : kListTags)
            addTag(others, tr(t.label), QString::fromLatin1(t.tag));
    }
}

QAction *TTagPopupMenu::addTag(QMenu *menu, const QString &label, const QString &tag)
{
    // "&" marks a shortcut letter in menu texts; doubled it shows as itself.
    QString shown = tag;
    // For the tag "&&" the menu shows "&&&&", which is drawn as "&&".
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction *a = menu->addAction(label + QLatin1Char('\t') + shown);
    a->setCheckable(true);
    // The index is taken before the append, so the first tag gets 0 and every action points at its
    // own entry.
    a->setData(int(FLabelNames.size()));
    FLabelNames << tag;
    // A plain substring test, so a tag also counts as used when it appears inside longer text.
    const bool used = FEditControl && FEditControl->text().contains(tag);
    a->setChecked(used);
    a->setProperty(kWasChecked, used);
    // By the time triggered fires, the action's checked state has already flipped, so menuClick
    // reads kWasChecked instead.
    connect(a, &QAction::triggered, this, [this, a] { menuClick(a); });
    return a;
}

QAction *TTagPopupMenu::ActionForTag(const QString &tag) const
{
    const int index = int(FLabelNames.indexOf(tag));
    if (index < 0)
        return nullptr;
    // findChildren searches recursively, which reaches actions held by the submenus as well.
    for (QAction *a : findChildren<QAction *>()) {
        if (a->isCheckable() && a->data().toInt() == index)
            return a;
    }
    return nullptr;
}

void TTagPopupMenu::CheckUsedTags()
{
    const QString text = FEditControl ? FEditControl->text() : QString();
    for (QAction *a : findChildren<QAction *>()) {
        if (!a->isCheckable())
            continue;
        const int index = a->data().toInt();
        // Actions without a valid index, such as ones not made by addTag, are skipped.
        if (index < 0 || index >= FLabelNames.size() || FLabelNames[index].isEmpty())
            continue;
        const bool used = text.contains(FLabelNames[index]);
        a->setChecked(used);
        a->setProperty(kWasChecked, used);
    }
}

void TTagPopupMenu::Insert(const QString &ins)
{
    if (!FEditControl)
        return;
    const QString text = FEditControl->text();
    // With a selection, the tag goes in at the selection start and the selected text stays.
    int p = FEditControl->hasSelectedText() ? FEditControl->selectionStart() : FEditControl->cursorPosition();
    p = std::clamp(p, 0, int(text.size()));
    // If the character before the caret is '%', the insert moves one character further on. For
    // "a%b" with the caret at 2, the tag goes after "b".
    if (p > 0 && text[p - 1] == QLatin1Char('%'))
        p = std::min(p + 1, int(text.size()));
    FEditControl->setText(text.left(p) + ins + text.mid(p));
    FEditControl->setCursorPosition(p + int(ins.size()));
}

// Removes every copy of the tag. The caret goes to where the last copy started, limited to the new
// length. For "a&nb&n" and "&n" the result is "ab", and the caret becomes min(4, 2) = 2.
void TTagPopupMenu::Remove(const QString &rem)
{
    if (!FEditControl || rem.isEmpty())
        return;
    const QString text = FEditControl->text();
    QString out;
    out.reserve(text.size());
    int caret = 0;
    for (int i = 0; i < text.size();) {
        if (QStringView(text).mid(i).startsWith(rem)) {
            caret = i;
            i += int(rem.size());
        } else {
            out += text[i];
            ++i;
        }
    }
    FEditControl->setText(out);
    FEditControl->setCursorPosition(std::min(caret, int(out.size())));
}

void TTagPopupMenu::menuClick(QAction *item)
{
    if (!item)
        return;
    bool ok = false;
    const int index = item->data().toInt(&ok);
    // An action without an int index inside the list is ignored.
    if (!ok || index < 0 || index >= FLabelNames.size() || FLabelNames[index].isEmpty())
        return;
    if (item->property(kWasChecked).toBool())
        Remove(FLabelNames[index]);
    else
        Insert(FLabelNames[index]);
    // Syncs every mark, since an insert or remove can change whether other tags are contained.
    CheckUsedTags();
}

TTagPopupMenu *TagMenuOf(QAbstractButton *button)
{
    if (!button)
        return nullptr;
    // Gives null when the property is unset or holds no TTagPopupMenu.
    return qobject_cast<TTagPopupMenu *>(button->property(kMenuProperty).value<QObject *>());
}

TTagPopupMenu *ShowTagMenu(QAbstractButton *button, QLineEdit *edit, TTagMenuType menuType)
{
    if (!button || !edit)
        return nullptr;
    TTagPopupMenu *menu = TagMenuOf(button);
    // A button whose menu belongs to another edit gets a new menu. The old one is deleted;
    // deleting null is a no-op.
    if (!menu || menu->FEditControl != edit) {
        delete menu;
        menu = new TTagPopupMenu(button, menuType, edit);
        button->setProperty(kMenuProperty, QVariant::fromValue<QObject *>(menu));
        // While the menu is open its edit is marked; afterwards it looks as
        // before.
        QObject::connect(menu, &QMenu::aboutToShow, edit, [edit] {
            // The palette is saved on the edit, so that aboutToHide can restore it.
            edit->setProperty("tagMenuPalette", QVariant::fromValue(edit->palette()));
            QPalette pal = edit->palette();
            pal.setColor(QPalette::Base, Qt::yellow);
            pal.setColor(QPalette::Text, Qt::black);
            edit->setPalette(pal);
        });
        QObject::connect(menu, &QMenu::aboutToHide, edit, [edit] {
            const QVariant saved = edit->property("tagMenuPalette");
            if (saved.isValid())
                edit->setPalette(saved.value<QPalette>());
        });
    } else {
        // The edit's text may have changed since the last popup, so the marks are synced again.
        menu->CheckUsedTags();
    }
    edit->setFocus();
    // popup() does not block; clicks arrive later through the actions' triggered signals.
    menu->popup(QCursor::pos());
    return menu;
}

void FreeTagMenu(QAbstractButton *button)
{
    if (!button)
        return;
    delete TagMenuOf(button);
    // Clearing the property makes TagMenuOf return null, so the next ShowTagMenu builds a new
    // menu.
    button->setProperty(kMenuProperty, QVariant());
}
