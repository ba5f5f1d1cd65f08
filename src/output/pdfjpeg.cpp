/*
 * Decodes and re-encodes single JPEG pictures, keeps pictures encoded ahead in a scratch file, and
 * drives the PDF rewriting module over a finished PDF. RecompressJpeg decodes grey or RGB JPEG
 * data with libjpeg into rows and hands them to EncodeJpegRows. TPdfPictureSpool appends each
 * picture's bytes to a scratch file it makes on first use, and indexes its offset, size and
 * dimensions by id. RecompressPdfJpegs loads the module and gives it a job whose callbacks all
 * work through one TRewriteHost. Through that host, marks are numbered, spooled pictures are found
 * and read back through a second read-only handle on the scratch file, JPEGs are re-encoded by
 * RecompressJpeg, and output goes to a TSafeFile.
 */
#include "output/pdfjpeg.h"
#include "platform/colour.h"
#include "output/stagedfile.h"
#include "platform/jpegencode.h"
#include "platform/jpegerror.h"
#include "platform/lazylib.h"
#include "platform/modules/qpdfapi.h"
#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

// Everything libjpeg touches lives on the heap, so nothing on the stack is
// left indeterminate by a long jump back to the setjmp point.
struct TJpegJob {
    jpeg_decompress_struct in;
    TJpegErrorTrap inErr;
    // Set right after jpeg_create_decompress, so the destructor releases only a struct libjpeg has
    // set up, even when the setjmp branch returns.
    bool inCreated = false;
    std::vector<unsigned char> pixels;

    ~TJpegJob()
    {
        if (inCreated)
            jpeg_destroy_decompress(&in);
    }
};

// Built on the first call and shared by every later call, as a function-local static.
const TLazyModule &PdfRewriteModule()
{
    static const TLazyModule module("sc_qpdf", "sc_qpdf_module", kScQpdfVersion, sizeof(ScQpdfApi),
                                    QT_TRANSLATE_NOOP("Modules", "the PDF module"));
    return module;
}

}  // namespace

bool RecompressJpeg(const unsigned char *data, size_t size, int quality, std::string &result,
                    QString *error)
{
    result.clear();
    // Input under four bytes is turned down before any libjpeg state is made; result stays
    // cleared, as on every false return.
    if (!data || size < 4)
        return false;
    // The job is freed by the unique_ptr on every return, the one after the long jump included,
    // and ~TJpegJob then destroys the decompressor.
    auto job = std::make_unique<TJpegJob>();
    TJpegJob *j = job.get();

    j->in.err = InstallJpegErrorTrap(j->inErr);
    // libjpeg errors long-jump back here, with the trap's message passed on when the caller asked
    // for it.
    if (setjmp(j->inErr.jump)) {
        if (error)
            *error = QString::fromLocal8Bit(j->inErr.message);
        return false;
    }
    jpeg_create_decompress(&j->in);
    j->inCreated = true;
    // Reads straight from the caller's buffer, which must stay valid until decoding ends.
    jpeg_mem_src(&j->in, data, static_cast<unsigned long>(size));
    jpeg_read_header(&j->in, TRUE);
    const int comps = j->in.num_components;
    if (comps != 1 && comps != 3)
        return false;  // CMYK and other spaces keep their data
    // With grey or RGB output, output_components equals comps, so a 100 x 50 RGB picture gives a
    // stride of 300 and 15000 bytes of pixels.
    j->in.out_color_space = comps == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&j->in);
    const size_t stride = size_t(j->in.output_width) * size_t(j->in.output_components);
    j->pixels.resize(stride * j->in.output_height);
    // One scanline per call, each written at stride times its scanline number, so the rows fill
    // the buffer from top to bottom.
    while (j->in.output_scanline < j->in.output_height) {
        JSAMPROW row = j->pixels.data() + stride * j->in.output_scanline;
        jpeg_read_scanlines(&j->in, &row, 1);
    }
    jpeg_finish_decompress(&j->in);
    // Damaged data decodes with warnings into grey filler; such a picture
    // keeps the bytes it came with.
    if (j->inErr.pub.num_warnings > 0) {
        if (error)
            *error = QStringLiteral("damaged JPEG data");
        return false;
    }

    QByteArray encoded;
    // The caller's error pointer is handed on for the encoder to fill.
    if (!EncodeJpegRows(j->pixels.data(), int(j->in.output_width), int(j->in.output_height),
                        qsizetype(stride), comps == 1 ? TJpegRows::Grey : TJpegRows::Rgb, quality,
                        &encoded, error))
        return false;
    // The result is filled only once everything has succeeded, so any failure leaves it as cleared
    // at the start.
    result.assign(encoded.constData(), size_t(encoded.size()));
    return true;
}

TPdfPictureSpool::TPdfPictureSpool(QString outputPath) : m_outputPath(std::move(outputPath)) {}

TPdfPictureSpool::~TPdfPictureSpool()
{
    Discard();
}

bool TPdfPictureSpool::Add(const TEncodedPicture &pic, QString *error)
{
    if (pic.id == 0 || pic.jpeg.isEmpty())
        return true;  // nothing to keep; its mark stays a mark
    // The scratch file is made on the first picture with data, so a document without pictures
    // never makes one; m_end restarts at zero with each new file.
    if (!m_file) {
        m_file = CreateScratchFileBeside(m_outputPath, error);
        if (!m_file)
            return false;
        m_end = 0;
    }
    // On a failed write no entry is recorded and m_end does not move.
    if (!m_file->Write(pic.jpeg, error))
        return false;
    TEntry e;
    e.offset = m_end;
    e.size = pic.jpeg.size();
    e.width = pic.size.width();
    e.height = pic.size.height();
    // Offsets follow file order: pictures of 1000 and 500 bytes get offsets 0 and 1000, and m_end
    // becomes 1500. A repeated id replaces the earlier entry.
    m_entries[pic.id] = e;
    m_end += e.size;
    return true;
}

const TPdfPictureSpool::TEntry *TPdfPictureSpool::Find(quint64 id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

QString TPdfPictureSpool::Path() const
{
    return m_file ? m_file->TempPath() : QString();
}

void TPdfPictureSpool::Discard()
{
    m_file.reset();
    // The entries go with the file, so Find no longer gives offsets into it.
    m_entries.clear();
    m_end = 0;
}

namespace {

// What the rewriting module asks of the program while it works.
struct TRewriteHost {
    const TPdfPictureSpool *pictures = nullptr;
    QFile spool;
    TSafeFile *output = nullptr;
    QString writeError;  // the output file's own message, when a write failed
};

// The user pointer is not needed; the samples alone give the number.
uint64_t HostMarkNumber(void *, const uint8_t *data, size_t size)
{
    return PictureMarkNumber(data, size);
}

// Answers from the spool's index; false tells the module that no picture was kept under this
// number.
bool HostFindPicture(void *user, uint64_t id, ScPdfPicture *out)
{
    const TPdfPictureSpool::TEntry *e = static_cast<TRewriteHost *>(user)->pictures->Find(id);
    if (!e)
        return false;
    *out = ScPdfPicture{e->offset, e->size, e->width, e->height};
    return true;
}

// Reads through the host's own read-only handle. A failed seek gives 0, and a read error (-1) is
// clamped to 0, so the module sees only byte counts.
int64_t HostReadPicture(void *user, int64_t offset, void *buffer, int64_t length)
{
    QFile &spool = static_cast<TRewriteHost *>(user)->spool;
    if (!spool.seek(offset))
        return 0;
    return qMax<qint64>(spool.read(static_cast<char *>(buffer), length), 0);
}

// bad_alloc is caught here so it does not pass back through the module's C callback; it becomes a
// false return.
bool HostRecompressJpeg(void *, const uint8_t *data, size_t size, int32_t quality, const ScSink *out)
{
    try {
        std::string encoded;
        if (!RecompressJpeg(data, size, quality, encoded))
            return false;
        return out->write(out->user, encoded.data(), encoded.size());
    } catch (const std::bad_alloc &) {
        return false;  // the picture keeps its data
    }
}

// On failure, the output file's system message is kept in writeError, which RecompressPdfJpegs
// reports in place of the module's text.
bool HostWrite(void *user, const void *data, size_t length)
{
    auto *host = static_cast<TRewriteHost *>(user);
    QString error;
    if (host->output->Write(static_cast<const char *>(data), qint64(length), &error))
        return true;
    host->writeError = host->output->SystemMessage();
    return false;
}

}  // namespace

TPdfRecompressResult RecompressPdfJpegs(const QString &input, const QString &output, int quality,
                                        QSizeF pageSize, const TPdfPictureSpool *pictures)
{
    // A failed open returns ok false with the open's message. A failed commit turns ok off even
    // after a successful rewrite.
    TSafeFile file(output);
    TPdfRecompressResult r;
    if (!file.Open(&r.error))
        return r;
    r = RecompressPdfJpegs(input, file, quality, pageSize, pictures);
    if (r.ok && !file.Commit(&r.error))
        r.ok = false;
    return r;
}

TPdfRecompressResult RecompressPdfJpegs(const QString &input, TSafeFile &output, int quality,
                                        QSizeF pageSize, const TPdfPictureSpool *pictures)
{
    TPdfRecompressResult r;
    // If the module cannot be loaded, r.error says why and ok stays false.
    const ScQpdfApi *api = PdfRewriteModule().Get<ScQpdfApi>(&r.error);
    if (!api)
        return r;
    TRewriteHost host;
    host.output = &output;
    // Placing is switched on only for a spool holding at least one picture; otherwise the module
    // gets a reader of size zero.
    const bool place = pictures && pictures->Count() > 0;
    if (place) {
        host.pictures = pictures;
        host.spool.setFileName(pictures->Path());
        if (!host.spool.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("the pictures' scratch file cannot be read");
            return r;
        }
    }
    // job.inputPath points into inputName, and job.rgbProfile into srgb, so both must live until
    // rewrite returns.
    const QByteArray inputName = QFile::encodeName(input);
    ScPdfJob job{};
    job.inputPath = inputName.constData();
    job.quality = quality;
    // An empty size leaves the page width and height at the zero of the value-initialised job.
    if (!pageSize.isEmpty()) {
        job.pageWidth = pageSize.width();
        job.pageHeight = pageSize.height();
    }
    job.markWidth = kPictureMarkWidth;
    job.markHeight = kPictureMarkHeight;
    job.placePictures = place;
    job.user = &host;
    job.markNumber = HostMarkNumber;
    job.findPicture = HostFindPicture;
    job.pictures = ScReader{&host, place ? host.spool.size() : 0, HostReadPicture};
    job.recompressJpeg = HostRecompressJpeg;
    job.output = ScSink{&host, HostWrite};
    // The pictures were turned into sRGB as they were decoded (or are used
    // as stored, which is what sRGB readers assume anyway): say so.
    const QByteArray srgb = colour::SrgbIccProfile();
    job.rgbProfile = reinterpret_cast<const uint8_t *>(srgb.constData());
    job.rgbProfileSize = size_t(srgb.size());
    ScPdfResult done{};
    // Every callback receives &host as its user pointer, so host must outlive this call.
    api->rewrite(&job, &done);
    r.ok = done.ok;
    r.placed = done.placed;
    r.images = done.images;
    r.bytesBefore = done.bytesBefore;
    r.bytesAfter = done.bytesAfter;
    // A failed output write is reported with the output file's own message rather than the
    // module's text.
    if (!r.ok)
        r.error = !host.writeError.isEmpty() ? host.writeError : QString::fromLocal8Bit(done.error.text);
    return r;
}
