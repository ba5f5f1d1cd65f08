/*
 * Builds the four-tab "Auto Labeling" dialog and moves a TLayoutSettings value into and out of its
 * controls. Execute loads the settings, shows the dialog modally over its owner and, on OK, stores
 * the settings back, setting Modified to whether anything changed. Each tab's font is kept across
 * three places: the style and face in the read-only font edit's own QFont, the point size in a
 * tempsize field, and the colour in a TColorBox. showFont writes these, fontOf reads them back and
 * fontClick changes them through the replaceable chooseFont. Each "Tags" button opens a tag menu
 * on its caption edit, and all tag menus are freed when the dialog hides.
 */
#include "layout/settings.h"

#include "controls/colorbox.h"
#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "layout/tagmenu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keeps the caret where it is when an edit is entered with the keyboard,
// instead of selecting the whole text.
class TNoSelectOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    // QLineEdit may select its whole text after this event is handled. Deferring the check with a
    // zero timer lets it run after that. When text is selected, the caret is moved to the end,
    // which clears the selection. The event is still passed on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
                // Using the edit as context drops the queued call if the edit is destroyed first.
                QTimer::singleShot(0, edit, [edit] {
                    if (edit->hasSelectedText())
                        edit->setCursorPosition(edit->text().size());
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Only face, size and the four style flags are copied; colour is not. A pointSize of 0 or less
// keeps QFont's default size.
QFont FontFromRecord(const TFontRecord &f, int pointSize)
{
    QFont font(f.Name);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(f.bold());
    font.setItalic(f.italic());
    font.setUnderline(f.underline());
    font.setStrikeOut(f.strikeOut());
    return font;
}

}  // namespace

TSettingsForm::TSettingsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSettingsForm"));
    setWindowTitle(tr("Auto Labeling"));
    auto *top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl1, 1);
    auto *noSelect = new TNoSelectOnFocus(this);

    auto named = [](QWidget *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    // A caption group: three rows of label, edit and "Tags" button.
    auto captionGroup = [&](QWidget *page, const QString &title, const QString &key,
                            std::array<QLineEdit **, 3> eds, std::array<QToolButton **, 3> tags,
                            std::array<QLabel **, 3> labels) {
        auto *g = new QGroupBox(title, page);
        g->setObjectName(QStringLiteral("gb") + key);
        auto *grid = new QGridLayout(g);
        grid->setColumnStretch(1, 1);
        const QString texts[3] = {tr("Left:"), tr("Center:"), tr("Right:")};
        for (int i = 0; i < 3; ++i) {
            auto *l = new QLabel(texts[i], g);
            l->setObjectName(QStringLiteral("la") + key + QString::number(i + 1));
            if (labels[size_t(i)])
                *labels[size_t(i)] = l;
            auto *e = new QLineEdit(g);
            named(e, QStringLiteral("ed") + key + QString::number(i + 1));
            e->setMinimumWidth(240);
            e->installEventFilter(noSelect);
            *eds[size_t(i)] = e;
            l->setBuddy(e);
            auto *t = new QToolButton(g);
            named(t, QStringLiteral("sbTags") + key + QString::number(i + 1));
            t->setText(tr("Tags"));
            t->setArrowType(Qt::DownArrow);
            t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // Without focus, clicking "Tags" leaves the focus in the caption edit it belongs to.
            t->setFocusPolicy(Qt::NoFocus);
            connect(t, &QToolButton::clicked, this, &TSettingsForm::sbTagsClick);
            *tags[size_t(i)] = t;
            grid->addWidget(l, i, 0, Qt::AlignRight);
            grid->addWidget(e, i, 1);
            grid->addWidget(t, i, 2);
        }
        return g;
    };
    // A font group: "Font..." button, colour box and the read-only font edit.
    auto fontGroup = [&](QWidget *page, QPushButton *&btn, const char *btnName, TColorBox *&color,
                         const char *colorName, QLineEdit *&edit, const char *editName) {
        auto *g = new QGroupBox(tr(" Font "), page);
        auto *row = new QHBoxLayout(g);
        btn = new QPushButton(tr("Font..."), g);
        named(btn, QLatin1String(btnName));
        btn->setAutoDefault(false);
        color = new TColorBox(g);
        named(color, QLatin1String(colorName));
        edit = new QLineEdit(g);
        named(edit, QLatin1String(editName));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        // The read-only edit's background takes the palette's Button colour instead of Base.
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        edit->setPalette(pal);
        row->addWidget(btn);
        row->addWidget(color);
        row->addWidget(edit, 1);
        return g;
    };
    // Button ids 0, 1 and 2 follow the item order. HeaderPlacement and FooterPlacement cast these
    // ids straight to TCaptionPlacement, so the order must match that enum.
    auto placementGroup = [&](QWidget *page, QGroupBox *&box, const char *name, QButtonGroup *&group) {
        box = new QGroupBox(tr(" Align with  "), page);
        named(box, QLatin1String(name));
        auto *row = new QHBoxLayout(box);
        group = new QButtonGroup(box);
        const QString items[3] = {tr("Cell border"), tr("Picture border"), tr("Inside picture")};
        for (int i = 0; i < 3; ++i) {
            auto *rb = new QRadioButton(items[i], box);
            rb->setObjectName(QLatin1String(name) + QLatin1Char('_') + QString::number(i));
            group->addButton(rb, i);
            row->addWidget(rb);
        }
        row->addStretch(1);
        return box;
    };
    // Tab indices follow the order of the calls below: 0 page header through 3 cell footer.
    // SelectTab casts TTab straight to an index, so this order must match.
    auto page = [&](const QString &title, const char *name) {
        auto *w = new QWidget(PageControl1);
        w->setObjectName(QLatin1String(name));
        auto *v = new QVBoxLayout(w);
        PageControl1->addTab(w, title);
        return std::pair{w, v};
    };

    {
        auto [w, v] = page(tr("Page Header"), "atsPageHeader");
        v->addWidget(captionGroup(w, tr(" Page Header Caption "), QStringLiteral("PH"), {&edPH1, &edPH2, &edPH3},
                                  {&sbTagsPH1, &sbTagsPH2, &sbTagsPH3}, {nullptr, nullptr, nullptr}));
        v->addWidget(fontGroup(w, BitBtn3, "BitBtn3", ccbPH, "ccbPH", edFontPH, "edFontPH"));
        v->addStretch(1);
    }
    {
        auto [w, v] = page(tr("Page Footer"), "atsPageFooter");
        v->addWidget(captionGroup(w, tr(" Page Footer Caption "), QStringLiteral("PF"), {&edPF1, &edPF2, &edPF3},
                                  {&sbTagsPF1, &sbTagsPF2, &sbTagsPF3}, {nullptr, nullptr, nullptr}));
        v->addWidget(fontGroup(w, bbFontPF, "bbFontPF", ccbPF, "ccbPF", edFontPF, "edFontPF"));
        v->addStretch(1);
    }
    {
        auto [w, v] = page(tr("Cell Header"), "atsCellHeader");
        v->addWidget(captionGroup(w, tr(" Cell Header Caption "), QStringLiteral("CH"), {&edCH1, &edCH2, &edCH3},
                                  {&sbTagsCH1, &sbTagsCH2, &sbTagsCH3}, {nullptr, nullptr, nullptr}));
        v->addWidget(fontGroup(w, BitBtn6, "BitBtn6", ccbCH, "ccbCH", edFontCH, "edFontCH"));
        v->addWidget(placementGroup(w, rgCH, "rgCH", m_groupCH));
        v->addStretch(1);
    }
    {
        auto [w, v] = page(tr("Cell Footer"), "atsCellFooter");
        QGroupBox *g = captionGroup(w, tr(" Cell Footer Caption "), QStringLiteral("CF"), {&edCF1, &edCF2, &edCF3},
                                    {&sbTagsCF1, &sbTagsCF2, &sbTagsCF3}, {&laCF1, &laCF2, &laCF3});
        // captionGroup always gives its box a QGridLayout. Rows 0–2 hold the captions, so the
        // checkbox goes in row 3 and the alignment row in row 4.
        auto *grid = static_cast<QGridLayout *>(g->layout());
        cbMultiline = new QCheckBox(tr("Multiple Lines"), g);
        cbMultiline->setObjectName(QStringLiteral("cbMultiline"));
        grid->addWidget(cbMultiline, 3, 1);
        auto *alignRow = new QHBoxLayout;
        laAlignment = new QLabel(tr("Alignment:"), g);
        laAlignment->setObjectName(QStringLiteral("laAlignment"));
        rbCFLeft = new QRadioButton(tr("Left"), g);
        rbCFLeft->setObjectName(QStringLiteral("rbCFLeft"));
        rbCFCenter = new QRadioButton(tr("Center"), g);
        rbCFCenter->setObjectName(QStringLiteral("rbCFCenter"));
        rbCFRight = new QRadioButton(tr("Right"), g);
        rbCFRight->setObjectName(QStringLiteral("rbCFRight"));
        alignRow->addWidget(rbCFLeft);
        alignRow->addWidget(rbCFCenter);
        alignRow->addWidget(rbCFRight);
        alignRow->addStretch(1);
        grid->addWidget(laAlignment, 4, 0, Qt::AlignRight);
        grid->addLayout(alignRow, 4, 1, 1, 2);
        v->addWidget(g);
        v->addWidget(fontGroup(w, BitBtn4, "BitBtn4", ccbCF, "ccbCF", edFontCF, "edFontCF"));
        v->addWidget(placementGroup(w, rgCF, "rgCF", m_groupCF));
        v->addStretch(1);
        connect(cbMultiline, &QCheckBox::clicked, this, &TSettingsForm::cbMultilineClick);
    }
    // The dialog opens on the Cell Footer tab unless the caller then calls SelectTab.
    PageControl1->setCurrentIndex(tabCellFooter);

    AddOkCancelRow(this, top, &btnOk, &btnCancel, false);
    connect(btnOk, &QPushButton::clicked, this, &TSettingsForm::btnOkClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TSettingsForm::BitBtn3Click);
    connect(bbFontPF, &QPushButton::clicked, this, &TSettingsForm::bbFontPFClick);
    connect(BitBtn6, &QPushButton::clicked, this, &TSettingsForm::BitBtn6Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TSettingsForm::BitBtn4Click);

    // On Cancel the function returns false and leaves *chosen as it was.
    chooseFont = [](QWidget *parent, const QFont &initial, QFont *chosen) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, parent);
        if (ok)
            *chosen = f;
        return ok;
    };
    // Applies the single-line label texts and hides the alignment row to match the unchecked
    // checkbox.
    cbMultilineClick();
}

void TSettingsForm::SelectTab(TTab tab)
{
    PageControl1->setCurrentIndex(int(tab));
}

// The order is page header, page footer, cell header, cell footer. LoadSettings, StoreSettings and
// the four font slots index this array by position.
std::array<TSettingsForm::TFontControls, 4> TSettingsForm::fonts()
{
    return {{{edFontPH, ccbPH, &tempsizeph},
             {edFontPF, ccbPF, &tempsizepf},
             {edFontCH, ccbCH, &tempsizech},
             {edFontCF, ccbCF, &tempsizecf}}};
}

std::array<TSettingsForm::TFontControls, 4> TSettingsForm::fonts() const
{
    // Reuses the non-const version so the table is written only once.
    return const_cast<TSettingsForm *>(this)->fonts();
}

void TSettingsForm::showFont(const TFontControls &c, const TFontRecord &f)
{
    // The text is written in the font's own face and style, at the edit's size.
    c.edit->setFont(FontFromRecord(f, QFont().pointSize()));
    // For a record named "Serif" with Size 14 this shows "Serif, 14 Pt". The edit's font is set to
    // the default size, so tempsize is what keeps the 14.
    c.edit->setText(f.Name + QStringLiteral(", ") + QString::number(f.Size) + QStringLiteral(" Pt"));
    c.edit->setCursorPosition(0);
    *c.tempsize = f.Size;
    c.color->SetSelected(f.Color);
}

// The inverse of showFont: face and style come from the edit's font, size from tempsize and colour
// from the colour box.
TFontRecord TSettingsForm::fontOf(const TFontControls &c) const
{
    const QFont font = c.edit->font();
    TFontRecord f;
    f.Name = font.family();
    f.Size = *c.tempsize;
    f.Color = c.color->Selected();
    f.setFlag(fsBold, font.bold());
    f.setFlag(fsItalic, font.italic());
    f.setFlag(fsUnderline, font.underline());
    f.setFlag(fsStrikeOut, font.strikeOut());
    return f;
}

void TSettingsForm::LoadSettings(const TLayoutSettings &s)
{
    // The copy lets btnOkClick compare the controls against what was loaded without touching the
    // caller's settings.
    m_loaded = s;
    const std::pair<QLineEdit *, const QString *> texts[] = {
        {edPH1, &s.TextPH1}, {edPH2, &s.TextPH2}, {edPH3, &s.TextPH3},
        {edPF1, &s.TextPF1}, {edPF2, &s.TextPF2}, {edPF3, &s.TextPF3},
        {edCH1, &s.TextCH1}, {edCH2, &s.TextCH2}, {edCH3, &s.TextCH3},
        {edCF1, &s.TextCF1}, {edCF2, &s.TextCF2}, {edCF3, &s.TextCF3}};
    for (const auto &[edit, text] : texts) {
        edit->setText(*text);
        edit->setCursorPosition(0);
    }
    cbMultiline->setChecked(s.MultilineCF);
    // setChecked does not emit clicked, so the label texts and alignment row are updated here by a
    // direct call.
    cbMultilineClick();

    auto placement = [](bool inside, bool alignToCell) {
        // Inside-picture takes precedence over align-to-cell. For example, inside=false with
        // alignToCell=true gives cpCellBorder, and false/false gives cpPictureBorder.
        return inside ? cpInsidePicture : alignToCell ? cpCellBorder : cpPictureBorder;
    };
    m_groupCH->button(placement(s.InsidePictureH, s.AlignToCellH))->setChecked(true);
    m_groupCF->button(placement(s.InsidePictureF, s.AlignToCellF))->setChecked(true);
    (s.AlignCF == acRight ? rbCFRight : s.AlignCF == acCenter ? rbCFCenter : rbCFLeft)->setChecked(true);

    const auto f = fonts();
    showFont(f[0], s.FontPH);
    showFont(f[1], s.FontPF);
    showFont(f[2], s.FontCH);
    showFont(f[3], s.FontCF);
    Modified = false;
}

TCaptionPlacement TSettingsForm::HeaderPlacement() const
{
    const int id = m_groupCH->checkedId();
    // With no button checked the id is -1, and the result falls back to cpPictureBorder.
    return id < 0 ? cpPictureBorder : TCaptionPlacement(id);
}

TCaptionPlacement TSettingsForm::FooterPlacement() const
{
    const int id = m_groupCF->checkedId();
    return id < 0 ? cpPictureBorder : TCaptionPlacement(id);
}

bool TSettingsForm::StoreSettings(TLayoutSettings &s) const
{
    bool changed = false;
    // A field is assigned and counted as a change only when it differs from the value.
    auto put = [&changed](auto &field, const auto &value) {
        if (!(field == value)) {
            field = value;
            changed = true;
        }
    };
    put(s.AlignToCellH, HeaderPlacement() == cpCellBorder);
    put(s.AlignToCellF, FooterPlacement() == cpCellBorder);
    put(s.InsidePictureH, HeaderPlacement() == cpInsidePicture);
    put(s.InsidePictureF, FooterPlacement() == cpInsidePicture);
    put(s.MultilineCF, cbMultiline->isChecked());
    put(s.AlignCF, int(rbCFRight->isChecked() ? acRight : rbCFCenter->isChecked() ? acCenter : acLeft));
    const auto f = fonts();
    put(s.FontPH, fontOf(f[0]));
    put(s.FontPF, fontOf(f[1]));
    put(s.FontCH, fontOf(f[2]));
    put(s.FontCF, fontOf(f[3]));
    const std::pair<QString *, QLineEdit *> texts[] = {
        {&s.TextPH1, edPH1}, {&s.TextPH2, edPH2}, {&s.TextPH3, edPH3},
        {&s.TextPF1, edPF1}, {&s.TextPF2, edPF2}, {&s.TextPF3, edPF3},
        {&s.TextCH1, edCH1}, {&s.TextCH2, edCH2}, {&s.TextCH3, edCH3},
        {&s.TextCF1, edCF1}, {&s.TextCF2, edCF2}, {&s.TextCF3, edCF3}};
    // Texts are stored trimmed. A loaded "Page &n " that the user never touches is stored as "Page
    // &n" and counts as a change.
    for (const auto &[field, edit] : texts)
        put(*field, edit->text().trimmed());
    return changed;
}

void TSettingsForm::btnOkClick()
{
    // Modified is worked out on a copy here. Execute stores into the caller's settings only after
    // the dialog returns Accepted.
    TLayoutSettings probe = m_loaded;
    Modified = StoreSettings(probe);
    accept();
}

int TSettingsForm::Execute(TLayoutSettings &s, QWidget *owner)
{
    LoadSettings(s);
    const int result = ShowModalDimmed(this, owner);
    if (result == QDialog::Accepted)
        Modified = StoreSettings(s);
    else
        Modified = false;
    return result;
}

void TSettingsForm::cbMultilineClick()
{
    const bool multi = cbMultiline->isChecked();
    if (multi) {
        const QString line = tr("Line");
        laCF1->setText(line + QStringLiteral(" 1:"));
        laCF2->setText(line + QStringLiteral(" 2:"));
        laCF3->setText(line + QStringLiteral(" 3:"));
    } else {
        laCF1->setText(tr("Left:"));
        laCF2->setText(tr("Center:"));
        laCF3->setText(tr("Right:"));
    }
    for (QWidget *w : {static_cast<QWidget *>(laAlignment), static_cast<QWidget *>(rbCFLeft),
                       static_cast<QWidget *>(rbCFCenter), static_cast<QWidget *>(rbCFRight)})
        w->setVisible(multi);
}

void TSettingsForm::fontClick(const TFontControls &c)
{
    // A null chooseFont turns the font buttons into no-ops.
    if (!chooseFont)
        return;
    QFont initial = c.edit->font();
    // The edit is drawn at the default size, so the dialog is seeded with the stored size instead.
    if (*c.tempsize > 0)
        initial.setPointSize(*c.tempsize);
    QFont chosen;
    if (!chooseFont(this, initial, &chosen))
        return;
    TFontRecord f;
    f.Name = chosen.family();
    // A chosen font without a point size, such as one sized in pixels, keeps the previous size.
    // The colour is taken from the box, because a QFont has no colour.
    f.Size = chosen.pointSize() > 0 ? chosen.pointSize() : *c.tempsize;
    f.Color = c.color->Selected();
    f.setFlag(fsBold, chosen.bold());
    f.setFlag(fsItalic, chosen.italic());
    f.setFlag(fsUnderline, chosen.underline());
    f.setFlag(fsStrikeOut, chosen.strikeOut());
    showFont(c, f);
}

void TSettingsForm::BitBtn3Click() { fontClick(fonts()[0]); }
void TSettingsForm::bbFontPFClick() { fontClick(fonts()[1]); }
void TSettingsForm::BitBtn6Click() { fontClick(fonts()[2]); }
void TSettingsForm::BitBtn4Click() { fontClick(fonts()[3]); }

QLineEdit *TSettingsForm::editForTagButton(QObject *button, bool *pageTags) const
{
    // Page header and footer buttons get page tags; cell header and footer buttons get cell tags.
    const std::tuple<QToolButton *, QLineEdit *, bool> map[] = {
        {sbTagsPH1, edPH1, true},  {sbTagsPH2, edPH2, true},  {sbTagsPH3, edPH3, true},
        {sbTagsPF1, edPF1, true},  {sbTagsPF2, edPF2, true},  {sbTagsPF3, edPF3, true},
        {sbTagsCH1, edCH1, false}, {sbTagsCH2, edCH2, false}, {sbTagsCH3, edCH3, false},
        {sbTagsCF1, edCF1, false}, {sbTagsCF2, edCF2, false}, {sbTagsCF3, edCF3, false}};
    for (const auto &[b, e, page] : map) {
        if (b == button) {
            *pageTags = page;
            return e;
        }
    }
    // Any other object, including a null one, gives nullptr and leaves *pageTags unchanged.
    return nullptr;
}

void TSettingsForm::sbTagsClick()
{
    // sender() is null when this slot is called directly rather than through a signal; then no
    // menu opens.
    auto *button = qobject_cast<QToolButton *>(sender());
    bool pageTags = false;
    QLineEdit *edit = editForTagButton(button, &pageTags);
    if (edit)
        ShowTagMenu(button, edit, pageTags ? tmPrintPage : tmPrintCell);
}

void TSettingsForm::hideEvent(QHideEvent *e)
{
    // The menus are built anew on the next showing.
    for (QToolButton *b : {sbTagsPH1, sbTagsPH2, sbTagsPH3, sbTagsPF1, sbTagsPF2, sbTagsPF3,
                           sbTagsCH1, sbTagsCH2, sbTagsCH3, sbTagsCF1, sbTagsCF2, sbTagsCF3})
        FreeTagMenu(b);
    QDialog::hideEvent(e);
}
