// The sc_qpdf module: the last pass over a PDF through qpdf.
#include "platform/modules/qpdfapi.h"
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

// True when the stream's only filter is /DCTDecode, as a name or a one-item array; chained filters
// return false, so the raw data of a match is a plain JPEG.
bool isDctOnly(QPDFObjectHandle filter)
{
    if (filter.isName())
        return filter.getName() == "/DCTDecode";
    if (filter.isArray() && filter.getArrayNItems() == 1) {
        QPDFObjectHandle f = filter.getArrayItem(0);
        return f.isName() && f.getName() == "/DCTDecode";
    }
    return false;
}

// Feeds the pictures encoded ahead to the PDF writer as it writes their
// streams, one at a time.
class TPictureProvider : public QPDFObjectHandle::StreamDataProvider {
public:
    // Keeps its own copy of the reader struct, which must still reach the scratch file when the
    // writer pulls the data.
    explicit TPictureProvider(const ScReader &file) : m_file(file) {}

    // Records which stored picture belongs to a stream; placing the same object again replaces the
    // earlier entry.
    void place(QPDFObjGen og, const ScPdfPicture &picture) { m_places[og] = picture; }

    // Called by qpdf during writing: streams the picture's bytes from the scratch file at its
    // offset through the pipeline in chunks of at most 1 MiB, so a 2.5 MiB picture goes as 1, 1
    // and 0.5 MiB when each read is full.
    void provideStreamData(QPDFObjGen const &og, Pipeline *pipeline) override
    {
        const auto it = m_places.find(og);
        if (it == m_places.end())
            throw std::runtime_error("a picture of the document is missing");
        const ScPdfPicture &p = it->second;
        // A zero-size picture gets an empty chunk and sends nothing but finish.
        std::vector<unsigned char> chunk(size_t(std::min<int64_t>(p.size, 1 << 20)));
        int64_t done = 0;
        while (done < p.size) {
            const int64_t n = m_file.readAt(m_file.user, p.offset + done, chunk.data(),
                                            std::min<int64_t>(p.size - done, int64_t(chunk.size())));
            // A read that returns nothing before size bytes are sent ends the whole write with an
            // exception.
            if (n <= 0)
                throw std::runtime_error("the pictures' scratch file was cut short");
            pipeline->write(chunk.data(), size_t(n));
            done += n;
        }
        pipeline->finish();
    }

private:
    ScReader m_file;
    // Keyed by object and generation number, so each placed stream finds its own picture.
    std::map<QPDFObjGen, ScPdfPicture> m_places;
};

// The number of the mark an image stream holds, or 0.
uint64_t markNumberOf(const ScPdfJob &job, QPDFObjectHandle obj, QPDFObjectHandle dict)
{
    // Only 8-bit /DeviceRGB images of exactly markWidth by markHeight, with no mask and no
    // /Decode, can be marks; anything else returns 0 without decoding.
    QPDFObjectHandle w = dict.getKey("/Width"), h = dict.getKey("/Height");
    QPDFObjectHandle bpc = dict.getKey("/BitsPerComponent");
    QPDFObjectHandle cs = dict.getKey("/ColorSpace");
    if (!w.isInteger() || w.getIntValue() != job.markWidth || !h.isInteger()
        || h.getIntValue() != job.markHeight || !bpc.isInteger() || bpc.getIntValue() != 8 || !cs.isName()
        || cs.getName() != "/DeviceRGB" || dict.hasKey("/SMask") || dict.hasKey("/Mask")
        || dict.hasKey("/Decode"))
        return 0;
    std::shared_ptr<Buffer> data;
    try {
        // Decodes the stream's general filters so markNumber sees pixel bytes; a stream that
        // cannot be decoded is not a mark.
        data = obj.getStreamData(qpdf_dl_generalized);
    } catch (const std::exception &) {
        return 0;
    }
    return data ? job.markNumber(job.user, data->getBuffer(), data->getSize()) : 0;
}

// Hands the writer's output to the job's sink; a refused write ends the
// document with an exception.
class TSinkPipeline : public Pipeline {
public:
    // Named "output file" with no next stage, so this pipeline ends the chain.
    explicit TSinkPipeline(const ScSink &sink) : Pipeline("output file", nullptr), m_sink(sink) {}
    void write(unsigned char const *data, size_t len) override
    {
        if (!m_sink.write(m_sink.user, data, len))
            throw std::runtime_error("the document could not be written");
    }
    // Nothing is buffered here, so finish has nothing to flush.
    void finish() override {}

private:
    ScSink m_sink;
};

// Adds the RGB profile as a stream and names it the document's output
// intent; returns the colour space [/ICCBased profile] for the pictures.
QPDFObjectHandle declareRgbProfile(QPDF &pdf, const uint8_t *profile, size_t size)
{
    // The profile bytes are copied into a new stream; /N 3 declares three components with
    // /DeviceRGB as the fallback space.
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, std::string(reinterpret_cast<const char *>(profile), size));
    stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    stream.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName("/DeviceRGB"));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
    intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/DestOutputProfile", stream);
    QPDFObjectHandle root = pdf.getRoot();
    // Replaces any /OutputIntents array the document already has with this single intent.
    root.replaceKey("/OutputIntents", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{intent}));
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{QPDFObjectHandle::newName("/ICCBased"), stream});
}

// ScSink callback appending to the std::string passed as user; an allocation failure becomes false
// instead of an exception crossing the callback.
bool appendTo(void *user, const void *data, size_t length)
{
    try {
        static_cast<std::string *>(user)->append(static_cast<const char *>(data), length);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Loads job->inputPath, puts prepared pictures in place of mark images, recompresses plain JPEG
// images, optionally tags RGB images with the profile and resizes each page, then writes the
// document to job->output. Failure shows in r->ok and r->error; bytes already handed to the sink
// stay with it.
void rewrite(const ScPdfJob *job, ScPdfResult *r)
{
    *r = ScPdfResult{};
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(job->inputPath);
        std::shared_ptr<TPictureProvider> provider;
        // The provider exists only when pictures are to be placed; without it no image is tested
        // as a mark.
        if (job->placePictures)
            provider = std::make_shared<TPictureProvider>(job->pictures);
        std::vector<QPDFObjectHandle> rgbImages;
        QPDFObjectHandle rgbSpace;  // [/ICCBased profile], null without a profile
        if (job->rgbProfile && job->rgbProfileSize > 0)
            rgbSpace = declareRgbProfile(pdf, job->rgbProfile, job->rgbProfileSize);
        // The profile stream is made before this loop but is not an /Image, so the loop passes
        // over it.
        for (QPDFObjectHandle obj : pdf.getAllObjects()) {
            if (!obj.isStream())
                continue;
            QPDFObjectHandle dict = obj.getDict();
            QPDFObjectHandle subtype = dict.getKey("/Subtype");
            if (!subtype.isName() || subtype.getName() != "/Image")
                continue;
            // Marks are told by their DeviceRGB: the space is declared at
            // the end of the pass.
            if (rgbSpace.isInitialized()) {
                // Collected before the mark test, so placed pictures and recompressed JPEGs that
                // say /DeviceRGB also get the profile's colour space.
                QPDFObjectHandle cs = dict.getKey("/ColorSpace");
                if (cs.isName() && cs.getName() == "/DeviceRGB")
                    rgbImages.push_back(dict);
            }
            if (provider) {
                if (const uint64_t n = markNumberOf(*job, obj, dict)) {
                    ScPdfPicture p{};
                    // A mark number with no stored picture aborts the whole rewrite.
                    if (!job->findPicture(job->user, n, &p))
                        throw std::runtime_error("a picture of the document is missing");
                    provider->place(obj.getObjGen(), p);
                    // The dictionary takes the picture's own size, which may differ from the
                    // mark's. Its data is pulled from the provider only when the writer runs, so
                    // job->pictures must stay readable until write returns.
                    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(p.width));
                    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(p.height));
                    // /DCTDecode with null parameters, so the stored bytes are written as the JPEG
                    // they are.
                    obj.replaceStreamData(provider, QPDFObjectHandle::newName("/DCTDecode"),
                                          QPDFObjectHandle::newNull());
                    ++r->placed;
                    // A placed picture is not also recompressed.
                    continue;
                }
            }
            if (!isDctOnly(dict.getKey("/Filter")))
                continue;
            QPDFObjectHandle bpc = dict.getKey("/BitsPerComponent");
            // A missing /BitsPerComponent passes; only an explicit value other than 8 is skipped.
            if (bpc.isInteger() && bpc.getIntValue() != 8)
                continue;
            std::shared_ptr<Buffer> raw = obj.getRawStreamData();
            std::string encoded;
            const ScSink into{&encoded, appendTo};
            // A refusal keeps the original stream; on success the new bytes replace it whatever
            // their size, and both sizes are added to the totals.
            if (!job->recompressJpeg(job->user, raw->getBuffer(), raw->getSize(), job->quality, &into))
                continue;
            r->bytesBefore += int64_t(raw->getSize());
            r->bytesAfter += int64_t(encoded.size());
            ++r->images;
            obj.replaceStreamData(encoded, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
        }
        // Done after the loop so the mark test above still saw /DeviceRGB.
        for (QPDFObjectHandle &dict : rgbImages)
            dict.replaceKey("/ColorSpace", rgbSpace);
        // Both sizes must be positive; every page then gets MediaBox [0 0 width height] at three
        // decimals, and its CropBox is removed so no smaller box stays in effect.
        if (job->pageWidth > 0 && job->pageHeight > 0) {
            for (QPDFObjectHandle page : pdf.getAllPages()) {
                page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                                 QPDFObjectHandle::newInteger(0),
                                                 QPDFObjectHandle::newInteger(0),
                                                 QPDFObjectHandle::newReal(job->pageWidth, 3),
                                                 QPDFObjectHandle::newReal(job->pageHeight, 3)}));
                page.removeKey("/CropBox");
            }
        }
        TSinkPipeline sink(job->output);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&sink);
        // Streams that qpdf can decode are written uncompressed; /DCTDecode data keeps its JPEG
        // bytes.
        writer.setStreamDataMode(qpdf_s_uncompress);
        // The file identifier is derived from the content, so the same input and job give the same
        // bytes.
        writer.setDeterministicID(true);
        // Here the provider reads the pictures and TSinkPipeline passes each piece to the sink; a
        // refused write throws and lands in the handler below.
        writer.write();
        r->ok = true;
    } catch (const std::exception &e) {
        r->ok = false;
        ScSetMessage(&r->error, e.what());
    } catch (...) {
        r->ok = false;
        ScSetMessage(&r->error, "the PDF could not be rewritten");
    }
}

// Version and table size, then the single entry point.
const ScQpdfApi kApi = {
    {kScQpdfVersion, sizeof(ScQpdfApi)},
    rewrite,
};

}  // namespace

SC_MODULE_EXPORT const ScQpdfApi *sc_qpdf_module(void)
{
    return &kApi;
}
