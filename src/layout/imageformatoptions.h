#pragma once
// The options of the chosen picture format, asked after the file name of an
// image export: JPEG quality, PNG compression level, TIFF compression. The
// choice is kept between runs.
#include "output/imagewriter.h"
#include "platform/settingsstore.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TImageFormatOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TImageFormatOptionsForm(QWidget *parent = nullptr);

    // Whether `format` has options to ask for.
    static bool HasOptions(TImageFileFormat format);

    // Shows the controls of `format` filled from `options`.
    void LoadSettings(TImageFileFormat format, const TImageEncodeOptions &options);
    // Takes the controls of the format shown into `options`.
    void StoreSettings(TImageEncodeOptions &options) const;
    int Execute(TImageFileFormat format, TImageEncodeOptions &options, QWidget *owner);

    QLabel *laJpegQuality = nullptr;
    QSpinBox *seJpegQuality = nullptr;
    QLabel *laPngLevel = nullptr;
    QSpinBox *sePngLevel = nullptr;
    QLabel *laTiffCompression = nullptr;
    QComboBox *cbTiffCompression = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    TImageFileFormat m_format = TImageFileFormat::Jpeg;
};

// The options remembered in the settings, and storing them back.
TImageEncodeOptions ReadImageEncodeOptions(const TSettingsPaths &paths);
void WriteImageEncodeOptions(const TSettingsPaths &paths, const TImageEncodeOptions &options);
