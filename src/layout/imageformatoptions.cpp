/*
 * Asks for the encoding options of one picture format. A JPEG quality box, a PNG compression box
 * and a TIFF compression list share one dialog; LoadSettings fills all three from the options but
 * shows only the row of the format given. Execute runs LoadSettings, shows the dialog dimmed over
 * the owner and, on OK only, calls StoreSettings, which changes just the field of the format
 * remembered in m_format. ReadImageEncodeOptions and WriteImageEncodeOptions move the same three
 * fields to and from the settings without the dialog.
 */
#include "layout/imageformatoptions.h"
#include "controls/dialogbuttons.h"
#include "controls/modaldimmed.h"
#include "storage/settingscatalog.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TImageFormatOptionsForm::TImageFormatOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImageFormatOptions"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    laJpegQuality = new QLabel(tr("&Quality (1-100):"), this);
    seJpegQuality = new QSpinBox(this);
    seJpegQuality->setObjectName(QStringLiteral("seJpegQuality"));
    // A value loaded from outside this range is clamped by the spin box, so a stored quality of 0
    // shows as 1 and OK would store 1.
    seJpegQuality->setRange(1, 100);
    laJpegQuality->setBuddy(seJpegQuality);
    laPngLevel = new QLabel(tr("&Compression level (0-9):"), this);
    sePngLevel = new QSpinBox(this);
    sePngLevel->setObjectName(QStringLiteral("sePngLevel"));
    sePngLevel->setRange(0, 9);
    laPngLevel->setBuddy(sePngLevel);
    laTiffCompression = new QLabel(tr("&Compression:"), this);
    cbTiffCompression = new QComboBox(this);
    cbTiffCompression->setObjectName(QStringLiteral("cbTiffCompression"));
    // Index 1 means LZW in both LoadSettings and StoreSettings; a new entry must keep that index
    // or both places must change.
    cbTiffCompression->addItems({tr("None"), tr("LZW")});
    laTiffCompression->setBuddy(cbTiffCompression);
    g->addWidget(laJpegQuality, 0, 0);
    g->addWidget(seJpegQuality, 0, 1);
    g->addWidget(laPngLevel, 1, 0);
    g->addWidget(sePngLevel, 1, 1);
    g->addWidget(laTiffCompression, 2, 0);
    g->addWidget(cbTiffCompression, 2, 1);
    v->addLayout(g);
    AddOkCancelRow(this, v, &btnOk, &btnCancel);
}

bool TImageFormatOptionsForm::HasOptions(TImageFileFormat format)
{
    // Keep this in step with the rows LoadSettings shows and the cases of StoreSettings: a format
    // added only here would open a dialog with no visible control, whose OK changes nothing.
    return format == TImageFileFormat::Jpeg || format == TImageFileFormat::Png ||
           format == TImageFileFormat::Tiff;
}

void TImageFormatOptionsForm::LoadSettings(TImageFileFormat format,
                                           const TImageEncodeOptions &options)
{
    // StoreSettings takes no format, so it writes the field of the format kept here until the next
    // LoadSettings.
    m_format = format;
    const bool jpeg = format == TImageFileFormat::Jpeg, png = format == TImageFileFormat::Png,
               tiff = format == TImageFileFormat::Tiff;
    laJpegQuality->setVisible(jpeg);
    seJpegQuality->setVisible(jpeg);
    laPngLevel->setVisible(png);
    sePngLevel->setVisible(png);
    laTiffCompression->setVisible(tiff);
    cbTiffCompression->setVisible(tiff);
    seJpegQuality->setValue(options.jpegQuality);
    sePngLevel->setValue(options.pngLevel);
    cbTiffCompression->setCurrentIndex(options.tiffLzw ? 1 : 0);
    setWindowTitle(tr("%1 Options").arg(ImageFormatInfo(format).description));
    // Shrinks the dialog to the one visible row after the other two were hidden.
    adjustSize();
}

void TImageFormatOptionsForm::StoreSettings(TImageEncodeOptions &options) const
{
    // For example, after LoadSettings(Png, ...) OK changes pngLevel only; jpegQuality and tiffLzw
    // keep the values the caller passed, and any other format changes nothing.
    switch (m_format) {
    case TImageFileFormat::Jpeg: options.jpegQuality = seJpegQuality->value(); break;
    case TImageFileFormat::Png: options.pngLevel = sePngLevel->value(); break;
    case TImageFileFormat::Tiff: options.tiffLzw = cbTiffCompression->currentIndex() == 1; break;
    default: break;
    }
}

int TImageFormatOptionsForm::Execute(TImageFileFormat format, TImageEncodeOptions &options,
                                     QWidget *owner)
{
    LoadSettings(format, options);
    // Cancel or closing the window returns another code, and then the options stay as passed.
    const int r = ShowModalDimmed(this, owner);
    if (r == QDialog::Accepted)
        StoreSettings(options);
    return r;
}

TImageEncodeOptions ReadImageEncodeOptions(const TSettingsPaths &paths)
{
    TImageEncodeOptions o;
    o.jpegQuality = ReadSetting(paths, Setting::ImageJpegQuality);
    o.pngLevel = ReadSetting(paths, Setting::ImagePngLevel);
    o.tiffLzw = ReadSetting(paths, Setting::ImageTiffLzw);
    return o;
}

void WriteImageEncodeOptions(const TSettingsPaths &paths, const TImageEncodeOptions &options)
{
    WriteSetting(paths, Setting::ImageJpegQuality, options.jpegQuality);
    WriteSetting(paths, Setting::ImagePngLevel, options.pngLevel);
    WriteSetting(paths, Setting::ImageTiffLzw, options.tiffLzw);
}
