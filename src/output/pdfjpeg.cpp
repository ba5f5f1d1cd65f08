#include "output/pdfjpeg.h"
#include <QFile>
#include <csetjmp>
#include <cstdio>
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

struct TJpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<TJpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Counts warnings (level -1) without printing them; trace messages are dropped.
void JpegSilent(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++cinfo->err->num_warnings;
}

// Everything libjpeg touches lives on the heap, so nothing on the stack is
// left indeterminate by a long jump back to the setjmp point.
struct TJpegJob {
    jpeg_decompress_struct in;
    jpeg_compress_struct out;
    TJpegError inErr;
    TJpegError outErr;
    bool inCreated = false;
    bool outCreated = false;
    unsigned char *outBuf = nullptr;
    unsigned long outSize = 0;
    std::vector<unsigned char> pixels;

    ~TJpegJob()
    {
        if (inCreated)
            jpeg_destroy_decompress(&in);
        if (outCreated)
            jpeg_destroy_compress(&out);
        std::free(outBuf);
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

    j->in.err = jpeg_std_error(&j->inErr.pub);
    j->inErr.pub.error_exit = JpegErrorExit;
    j->inErr.pub.emit_message = JpegSilent;
    j->inErr.message[0] = 0;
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

    j->out.err = jpeg_std_error(&j->outErr.pub);
    j->outErr.pub.error_exit = JpegErrorExit;
    j->outErr.pub.emit_message = JpegSilent;
    j->outErr.message[0] = 0;
    if (setjmp(j->outErr.jump)) {
        if (error)
            *error = QString::fromLocal8Bit(j->outErr.message);
        return false;
    }
    jpeg_create_compress(&j->out);
    j->outCreated = true;
    jpeg_mem_dest(&j->out, &j->outBuf, &j->outSize);
    j->out.image_width = j->in.output_width;
    j->out.image_height = j->in.output_height;
    j->out.input_components = j->in.output_components;
    j->out.in_color_space = comps == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&j->out);
    jpeg_set_quality(&j->out, quality, TRUE);
    j->out.optimize_coding = TRUE;
    jpeg_start_compress(&j->out, TRUE);
    while (j->out.next_scanline < j->out.image_height) {
        JSAMPROW row = j->pixels.data() + stride * j->out.next_scanline;
        jpeg_write_scanlines(&j->out, &row, 1);
    }
    jpeg_finish_compress(&j->out);
    result.assign(reinterpret_cast<const char *>(j->outBuf), j->outSize);
    return true;
}

namespace {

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
                                        QSizeF pageSize)
{
    TSafeFile file(output);
    TPdfRecompressResult r;
    if (!file.Open(&r.error))
        return r;
    r = RecompressPdfJpegs(input, file, quality, pageSize);
    if (r.ok && !file.Commit(&r.error))
        r.ok = false;
    return r;
}

TPdfRecompressResult RecompressPdfJpegs(const QString &input, TSafeFile &output, int quality,
                                        QSizeF pageSize)
{
    TPdfRecompressResult r;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(input).constData());
        for (QPDFObjectHandle obj : pdf.getAllObjects()) {
            if (!obj.isStream())
                continue;
            QPDFObjectHandle dict = obj.getDict();
            QPDFObjectHandle subtype = dict.getKey("/Subtype");
            if (!subtype.isName() || subtype.getName() != "/Image")
                continue;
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
