/*
 * Builds a two-tab dialog of six line edits for one picture's header and footer captions.
 * LoadSettings expands the layout's caption templates for the picture into automatic captions
 * (m_auto), then fills each edit with the picture's own manual text or, where that is empty, the
 * automatic one. edChange paints yellow each edit whose trimmed text equals its automatic caption.
 * StoreSettings writes the edits back, and stores nothing for a line still equal to its automatic
 * caption, so it relies on m_auto filled by a prior LoadSettings. Execute runs load, dimmed modal
 * display and, only on Accepted, store.
 */
#include "layout/picturelabeling.h"

#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "engine/tags.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TPictureLabelingForm::TPictureLabelingForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPictureLabelingForm"));
    setWindowTitle(tr("Manual Labeling"));
    auto *top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl1, 1);

    // Builds one tab holding three label-and-edit rows; the edits are always handed back through
    // `eds`, while a label is handed back only where its `labels` entry is non-null.
    auto tab = [&](const QString &title, const QString &group, const char *tabName,
                   std::array<QLineEdit **, 3> eds, std::array<const char *, 3> names,
                   std::array<QLabel **, 3> labels, std::array<const char *, 3> labelNames) {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(QLatin1String(tabName));
        auto *v = new QVBoxLayout(page);
        auto *g = new QGroupBox(group, page);
        auto *grid = new QGridLayout(g);
        grid->setColumnStretch(1, 1);
        const QString texts[3] = {tr("Left:"), tr("Center:"), tr("Right:")};
        for (int i = 0; i < 3; ++i) {
            auto *l = new QLabel(texts[i], g);
            // The header tab passes null here, so only the footer labels are kept, in LA_CF1..3,
            // for LoadSettings to rename.
            if (labels[size_t(i)]) {
                *labels[size_t(i)] = l;
                l->setObjectName(QLatin1String(labelNames[size_t(i)]));
            }
            auto *e = new QLineEdit(g);
            e->setObjectName(QLatin1String(names[size_t(i)]));
            e->setMinimumWidth(300);
            l->setBuddy(e);
            // Every keystroke in any edit re-runs edChange, which recolours all six edits, not
            // just this one.
            connect(e, &QLineEdit::textChanged, this, &TPictureLabelingForm::edChange);
            *eds[size_t(i)] = e;
            grid->addWidget(l, i, 0, Qt::AlignRight);
            grid->addWidget(e, i, 1);
        }
        v->addWidget(g);
        v->addStretch(1);
        PageControl1->addTab(page, title);
    };
    tab(tr("Image Header"), tr(" Header Caption "), "atsHeader", {&ED_CH1, &ED_CH2, &ED_CH3},
        {"ED_CH1", "ED_CH2", "ED_CH3"}, {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr});
    tab(tr("Image Footer"), tr(" Footer Caption "), "atsFooter", {&ED_CF1, &ED_CF2, &ED_CF3},
        {"ED_CF1", "ED_CF2", "ED_CF3"}, {&LA_CF1, &LA_CF2, &LA_CF3}, {"LA_CF1", "LA_CF2", "LA_CF3"});
    PageControl1->setCurrentIndex(1);
    AddOkCancelRow(this, top, &btnOk, &btnCancel);
}

// Header 1..3, then footer 1..3: index i here matches index i of m_auto and of the arrays in
// LoadSettings and StoreSettings.
std::array<QLineEdit *, 6> TPictureLabelingForm::edits() const
{
    return {ED_CH1, ED_CH2, ED_CH3, ED_CF1, ED_CF2, ED_CF3};
}

void TPictureLabelingForm::LoadSettings(const TLayoutSettings &s, const TPictureRec &rec, int listIndex,
                                        int listCount, const QLocale &locale)
{
    setWindowTitle(tr("Manual Labeling") + QStringLiteral(" <") + QFileInfo(rec.filename).fileName()
                   + QLatin1Char('>'));
    // With MultilineCF the three footer edits are numbered lines rather than left, center and
    // right positions.
    if (s.MultilineCF) {
        const QString line = tr("Line");
        LA_CF1->setText(line + QStringLiteral(" 1:"));
        LA_CF2->setText(line + QStringLiteral(" 2:"));
        LA_CF3->setText(line + QStringLiteral(" 3:"));
    } else {
        LA_CF1->setText(tr("Left:"));
        LA_CF2->setText(tr("Center:"));
        LA_CF3->setText(tr("Right:"));
    }
    const QString layoutTexts[6] = {s.TextCH1, s.TextCH2, s.TextCH3, s.TextCF1, s.TextCF2, s.TextCF3};
    const QString manual[6] = {rec.texth1, rec.texth2, rec.texth3, rec.textf1, rec.textf2, rec.textf3};
    const auto eds = edits();
    for (size_t i = 0; i < 6; ++i) {
        // Trimmed so that it compares equal to the trimmed edit text in ShowsAutoCaption and
        // StoreSettings.
        m_auto[i] = ExpandCellTags(rec, layoutTexts[i], listIndex, listCount, locale).trimmed();
        eds[i]->setText(manual[i].isEmpty() ? m_auto[i] : manual[i]);
        eds[i]->setCursorPosition(0);
    }
    // setText ran edChange while later m_auto entries were still unset, and sends no signal when
    // the text is unchanged; this pass colours all six against the finished captions.
    edChange();
}

// Out of range or unbuilt edits give false; an empty line never counts as automatic, even when its
// automatic caption is empty too.
bool TPictureLabelingForm::ShowsAutoCaption(int line) const
{
    if (line < 0 || line >= 6)
        return false;
    const QLineEdit *e = edits()[size_t(line)];
    if (!e)
        return false;
    const QString t = e->text().trimmed();
    return !t.isEmpty() && t == m_auto[size_t(line)];
}

void TPictureLabelingForm::edChange()
{
    const auto eds = edits();
    for (int i = 0; i < 6; ++i) {
        QLineEdit *e = eds[size_t(i)];
        if (!e)
            continue;
        // Starting from the dialog's palette each time returns an edit that no longer matches to
        // normal colours.
        QPalette pal = palette();
        if (ShowsAutoCaption(i)) {
            pal.setColor(QPalette::Base, Qt::yellow);
            pal.setColor(QPalette::Text, Qt::black);
        }
        e->setPalette(pal);
    }
}

void TPictureLabelingForm::StoreSettings(TPictureRec &rec) const
{
    QString *fields[6] = {&rec.texth1, &rec.texth2, &rec.texth3, &rec.textf1, &rec.textf2, &rec.textf3};
    const auto eds = edits();
    for (size_t i = 0; i < 6; ++i) {
        // With automatic caption "Beach 3", leaving it stores "", so the picture keeps following
        // the template; typing "Sunset" stores "Sunset"; clearing the edit also stores "".
        const QString t = eds[i]->text().trimmed();
        *fields[i] = t == m_auto[i] ? QString() : t;
    }
}

int TPictureLabelingForm::Execute(const TLayoutSettings &s, TPictureRec &rec, int listIndex, int listCount,
                                  QWidget *owner)
{
    LoadSettings(s, rec, listIndex, listCount);
    const int result = ShowModalDimmed(this, owner);
    // Cancel leaves `rec` untouched.
    if (result == QDialog::Accepted)
        StoreSettings(rec);
    return result;
}
