#include "output/pdfjpeg.h"
#include "output/stagedfile.h"
#include "platform/jpegencode.h"
#include "platform/jpegerror.h"
#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>
#define POINTERHOLDER_TRANSITION 4
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

// Everything libjpeg touches lives on the heap, so nothing on the stack is
// left indeterminate by a long jump back to the setjmp point.
struct TJpegJob {
    jpeg_decompress_struct in;
    TJpegErrorTrap inErr;
    bool inCreated = false;
    std::vector<unsigned char> pixels;

    ~TJpegJob()
    {
        if (inCreated)
            jpeg_destroy_decompress(&in);
    }
};

bool IsDctOnly(QPDFObjectHandle filter)
{
    if (filter.isName())
        return filter.getName() == "/DCTDecode";
    if (filter.isArray() && filter.getArrayNItems() == 1) {
        QPDFObjectHandle f = filter.getArrayItem(0);
        return f.isName() && f.getName() == "/DCTDecode";
    }
    return false;
}

}  // namespace

bool RecompressJpeg(const unsigned char *data, size_t size, int quality, std::string &result,
                    QString *error)
{
    result.clear();
    if (!data || size < 4)
        return false;
    auto job = std::make_unique<TJpegJob>();
    TJpegJob *j = job.get();

    j->in.err = InstallJpegErrorTrap(j->inErr);
    if (setjmp(j->inErr.jump)) {
        if (error)
            *error = QString::fromLocal8Bit(j->inErr.message);
        return false;
    }
    jpeg_create_decompress(&j->in);
    j->inCreated = true;
    jpeg_mem_src(&j->in, data, static_cast<unsigned long>(size));
    jpeg_read_header(&j->in, TRUE);
    const int comps = j->in.num_components;
    if (comps != 1 && comps != 3)
        return false;  // CMYK and other spaces keep their data
    j->in.out_color_space = comps == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&j->in);
    const size_t stride = size_t(j->in.output_width) * size_t(j->in.output_components);
    j->pixels.resize(stride * j->in.output_height);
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
    if (!EncodeJpegRows(j->pixels.data(), int(j->in.output_width), int(j->in.output_height),
                        qsizetype(stride), comps == 1 ? TJpegRows::Grey : TJpegRows::Rgb, quality,
                        &encoded, error))
        return false;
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
    if (!m_file) {
        m_file = CreateScratchFileBeside(m_outputPath, error);
        if (!m_file)
            return false;
        m_end = 0;
    }
    if (!m_file->Write(pic.jpeg, error))
        return false;
    TEntry e;
    e.offset = m_end;
    e.size = pic.jpeg.size();
    e.width = pic.size.width();
    e.height = pic.size.height();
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
    m_entries.clear();
    m_end = 0;
}

namespace {

// Feeds the pictures of a spool to the PDF writer as it writes their
// streams, one at a time.
class TSpoolProvider : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit TSpoolProvider(const QString &path) : m_file(path) {}

    bool Open() { return m_file.open(QIODevice::ReadOnly); }
    void Place(QPDFObjGen og, const TPdfPictureSpool::TEntry &entry) { m_places[og] = entry; }

    void provideStreamData(QPDFObjGen const &og, Pipeline *pipeline) override
    {
        const auto it = m_places.find(og);
        if (it == m_places.end())
            throw std::runtime_error("a picture of the document is missing");
        const TPdfPictureSpool::TEntry &e = it->second;
        if (!m_file.seek(e.offset))
            throw std::runtime_error(m_file.errorString().toLocal8Bit().toStdString());
        std::vector<unsigned char> chunk(size_t(qMin<qint64>(e.size, 1 << 20)));
        qint64 left = e.size;
        while (left > 0) {
            const qint64 n = m_file.read(reinterpret_cast<char *>(chunk.data()),
                                         qMin<qint64>(left, qint64(chunk.size())));
            if (n <= 0)
                throw std::runtime_error("the pictures' scratch file was cut short");
            pipeline->write(chunk.data(), size_t(n));
            left -= n;
        }
        pipeline->finish();
    }

private:
    QFile m_file;
    std::map<QPDFObjGen, TPdfPictureSpool::TEntry> m_places;
};

// The number of the mark an image stream holds, or 0.
quint64 MarkNumberOf(QPDFObjectHandle obj, QPDFObjectHandle dict)
{
    QPDFObjectHandle w = dict.getKey("/Width"), h = dict.getKey("/Height");
    QPDFObjectHandle bpc = dict.getKey("/BitsPerComponent");
    QPDFObjectHandle cs = dict.getKey("/ColorSpace");
    if (!w.isInteger() || w.getIntValue() != kPictureMarkWidth || !h.isInteger()
        || h.getIntValue() != kPictureMarkHeight || !bpc.isInteger() || bpc.getIntValue() != 8
        || !cs.isName() || cs.getName() != "/DeviceRGB" || dict.hasKey("/SMask")
        || dict.hasKey("/Mask") || dict.hasKey("/Decode"))
        return 0;
    std::shared_ptr<Buffer> data;
    try {
        data = obj.getStreamData(qpdf_dl_generalized);
    } catch (const std::exception &) {
        return 0;
    }
    return data ? PictureMarkNumber(data->getBuffer(), data->getSize()) : 0;
}

// Hands the writer's output to a file that checks every write; the first
// failure ends the document with an exception.
class TSafeFilePipeline : public Pipeline {
public:
    explicit TSafeFilePipeline(TSafeFile &file) : Pipeline("output file", nullptr), m_file(file) {}
    void write(unsigned char const *data, size_t len) override
    {
        QString error;
        if (!m_file.Write(reinterpret_cast<const char *>(data), qint64(len), &error))
            throw std::runtime_error(m_file.SystemMessage().toLocal8Bit().toStdString());
    }
    void finish() override {}

private:
    TSafeFile &m_file;
};

}  // namespace

TPdfRecompressResult RecompressPdfJpegs(const QString &input, const QString &output, int quality,
                                        QSizeF pageSize, const TPdfPictureSpool *pictures)
{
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
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(input).constData());
        std::shared_ptr<TSpoolProvider> spool;
        if (pictures && pictures->Count() > 0) {
            spool = std::make_shared<TSpoolProvider>(pictures->Path());
            if (!spool->Open())
                throw std::runtime_error("the pictures' scratch file cannot be read");
        }
        for (QPDFObjectHandle obj : pdf.getAllObjects()) {
            if (!obj.isStream())
                continue;
            QPDFObjectHandle dict = obj.getDict();
            QPDFObjectHandle subtype = dict.getKey("/Subtype");
            if (!subtype.isName() || subtype.getName() != "/Image")
                continue;
            if (spool) {
                const TPdfPictureSpool::TEntry *e = nullptr;
                if (const quint64 n = MarkNumberOf(obj, dict)) {
                    e = pictures->Find(n);
                    if (!e)
                        throw std::runtime_error("a picture of the document is missing");
                }
                if (e) {
                    spool->Place(obj.getObjGen(), *e);
                    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(e->width));
                    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(e->height));
                    obj.replaceStreamData(spool, QPDFObjectHandle::newName("/DCTDecode"),
                                          QPDFObjectHandle::newNull());
                    ++r.placed;
                    continue;
                }
            }
            if (!IsDctOnly(dict.getKey("/Filter")))
                continue;
            QPDFObjectHandle bpc = dict.getKey("/BitsPerComponent");
            if (bpc.isInteger() && bpc.getIntValue() != 8)
                continue;
            std::shared_ptr<Buffer> raw = obj.getRawStreamData();
            std::string encoded;
            if (!RecompressJpeg(raw->getBuffer(), raw->getSize(), quality, encoded))
                continue;
            r.bytesBefore += qint64(raw->getSize());
            r.bytesAfter += qint64(encoded.size());
            ++r.images;
            obj.replaceStreamData(encoded, QPDFObjectHandle::newName("/DCTDecode"),
                                  QPDFObjectHandle::newNull());
        }
        if (!pageSize.isEmpty()) {
            for (QPDFObjectHandle page : pdf.getAllPages()) {
                page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                                 QPDFObjectHandle::newInteger(0),
                                                 QPDFObjectHandle::newInteger(0),
                                                 QPDFObjectHandle::newReal(pageSize.width(), 3),
                                                 QPDFObjectHandle::newReal(pageSize.height(), 3)}));
                page.removeKey("/CropBox");
            }
        }
        TSafeFilePipeline sink(output);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&sink);
        writer.setStreamDataMode(qpdf_s_uncompress);
        writer.setDeterministicID(true);
        writer.write();
        r.ok = true;
    } catch (const std::exception &e) {
        r.error = QString::fromLocal8Bit(e.what());
    }
    return r;
}
