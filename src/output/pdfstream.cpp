/*
 * Passes a PDF through as it is written, in pieces of any size, and puts a kept JPEG picture in
 * place of each mark image. Write appends to m_buf and runs a state machine: Top reads "N G obj"
 * or "xref", Object reads an object's tokens, StreamData and StreamEnd carry a stream's bytes and
 * its closing words, and Tail holds the table until Finish. Bytes up to m_sent are copied on
 * through Emit and m_output, except a mark's object, which is dropped and replaced. Compact trims
 * finished bytes, with m_base keeping absolute offsets. Replacing marks moves objects, so each
 * object's input and output offsets are recorded. Finish checks the table and every stream length,
 * then rewrites the table and startxref.
 */
#include "output/pdfstream.h"
#include <zlib.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Rewritten bytes are handed over in pieces of about this size, and at
// every Flush.
constexpr size_t kOutChunk = size_t(64) << 10;
// An object's dictionary, or the table at the end, larger than this is not
// something the PDF writer makes.
constexpr qint64 kMaxHead = qint64(4) << 20;
// Bounds how much of the table and trailer Tail may hold before Finish; past it the document
// fails.
constexpr qint64 kMaxTail = qint64(256) << 20;
// A mark's samples, compressed, are a few dozen bytes.
constexpr qint64 kMaxMarkData = 4096;

constexpr std::string_view kEndStream = "endstream";

bool IsSpace(char c)
{
    // The six PDF white-space characters, NUL included.
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

bool IsDigits(std::string_view s)
{
    // At most ten digits keeps ToNumber well inside qint64 and matches the ten-digit offsets of
    // the table's entries.
    return !s.empty() && s.size() <= 10
           && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only; each caller checks the text with IsDigits or reads digits alone first.
qint64 ToNumber(std::string_view s)
{
    qint64 n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

// The entries of a dictionary from its own items: a key, then one item or
// an indirect reference (three items).
std::map<std::string, std::vector<std::string>> DictEntries(const std::vector<std::string> &items,
                                                            bool *wellFormed)
{
    std::map<std::string, std::vector<std::string>> d;
    *wellFormed = true;
    size_t i = 0;
    while (i < items.size()) {
        // A key must be a name with something after it; otherwise parsing stops and wellFormed is
        // false.
        if (items[i].empty() || items[i][0] != '/' || i + 1 >= items.size()) {
            *wellFormed = false;
            return d;
        }
        std::vector<std::string> value;
        // An entry takes three items only when they read "digits digits R": /Length 12 0 R gives
        // {12, 0, R}, /Width 6 gives {6}. A nested array or dictionary is the single "[" or "<<"
        // item, since StepObject collects only depth-one tokens.
        if (i + 3 < items.size() && IsDigits(items[i + 1]) && IsDigits(items[i + 2])
            && items[i + 3] == "R") {
            value.assign(items.begin() + qsizetype(i) + 1, items.begin() + qsizetype(i) + 4);
        } else {
            value.push_back(items[i + 1]);
        }
        const size_t used = 1 + value.size();
        // A repeated key makes the dictionary not well formed.
        if (!d.emplace(items[i], std::move(value)).second) {
            *wellFormed = false;
            return d;
        }
        i += used;
    }
    return d;
}

// The samples of a mark's stream: exactly a mark's bytes, or nothing.
bool MarkSamples(const char *data, size_t size, bool flate, unsigned char *samples, size_t want)
{
    if (!flate) {
        if (size != want)
            return false;
        std::memcpy(samples, data, size);
        return true;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    // Inflated in one call: data that inflates past 64 bytes stops before Z_STREAM_END and is
    // turned down, and so is data with input left over.
    unsigned char out[64];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    z.next_out = out;
    z.avail_out = sizeof(out);
    const int rc = inflate(&z, Z_FINISH);
    const size_t got = sizeof(out) - z.avail_out;
    const bool whole = z.avail_in == 0;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || !whole || got != want)
        return false;
    std::memcpy(samples, out, want);
    return true;
}

}  // namespace

TPdfMarkStream::TPdfMarkStream(TOutput output) : m_output(std::move(output)) {}

// Pictures without an id or data are not kept; a repeated id replaces the earlier picture.
void TPdfMarkStream::Keep(std::shared_ptr<const TEncodedPicture> pic)
{
    if (pic && pic->id != 0 && !pic->jpeg.isEmpty())
        m_kept[pic->id] = std::move(pic);
}

bool TPdfMarkStream::Fail(const QString &why)
{
    // Only the first reason is kept, and the kept pictures are released because no mark will be
    // replaced after a failure.
    if (m_error.isEmpty())
        m_error = why;
    m_kept.clear();
    return false;
}

// m_outTotal counts every byte given to Emit, so it is the output offset of the next byte even
// while bytes wait in m_out. Pending bytes are flushed first when this piece would overfill the
// chunk, which keeps the order. A piece of a whole chunk or more then goes straight to m_output.
bool TPdfMarkStream::Emit(const char *data, size_t size)
{
    if (Failed())
        return false;
    m_outTotal += qint64(size);
    if (m_out.size() + size > kOutChunk && !Flush())
        return false;
    if (size >= kOutChunk) {
        QString error;
        if (!m_output(data, qint64(size), &error))
            return Fail(error);
        return true;
    }
    m_out.append(data, size);
    return true;
}

bool TPdfMarkStream::Flush()
{
    if (Failed())
        return false;
    if (m_out.empty())
        return true;
    QString error;
    const bool ok = m_output(m_out.data(), qint64(m_out.size()), &error);
    m_out.clear();
    return ok || Fail(error);
}

// Sends the buffered bytes from m_sent up to an absolute offset. An offset at or before m_sent
// does nothing, so each byte goes out once.
bool TPdfMarkStream::EmitTo(qint64 offset)
{
    if (offset <= m_sent)
        return !Failed();
    const size_t from = Index(m_sent);
    m_sent = offset;
    return Emit(m_buf.data() + from, Index(offset) - from);
}

// Moves m_sent past bytes without sending them; this is how a mark's original object is left out.
void TPdfMarkStream::DropTo(qint64 offset)
{
    m_sent = qMax(m_sent, offset);
}

// Drops bytes that are both parsed and sent or dropped. The erase waits until a chunk is done or
// done bytes are at least half the buffer: with 10 KiB done in a 30 KiB buffer nothing moves.
// m_base keeps Offset and Index right afterwards.
void TPdfMarkStream::Compact()
{
    const size_t done = std::min(Index(m_sent), m_pos);
    if (done == 0 || (done < kOutChunk && done * 2 < m_buf.size()))
        return;
    m_buf.erase(0, done);
    m_base += qint64(done);
    m_pos -= done;
    m_searchFrom = m_searchFrom > done ? m_searchFrom - done : 0;
}

void TPdfMarkStream::SkipSpace()
{
    const size_t n = m_buf.size();
    while (m_pos < n) {
        const char c = m_buf[m_pos];
        if (IsSpace(c)) {
            ++m_pos;
        } else if (c == '%') {
            // A comment counts once its line has ended.
            size_t e = m_pos + 1;
            while (e < n && m_buf[e] != '\n' && m_buf[e] != '\r')
                ++e;
            // An unended comment leaves m_pos on '%', so NextToken reports Incomplete and the next
            // Write resumes there.
            if (e >= n)
                return;
            m_pos = e;
        } else {
            return;
        }
    }
}

// Reads the token at m_pos without moving it. Incomplete means the buffer may end inside the
// token, so the caller waits for more data.
TPdfMarkStream::TToken TPdfMarkStream::NextToken(size_t *begin, size_t *end)
{
    const size_t n = m_buf.size();
    const size_t i = m_pos;
    *begin = i;
    if (i >= n)
        return TToken::Incomplete;
    switch (m_buf[i]) {
    case '%':
        return TToken::Incomplete;  // a comment whose line has not ended
    case '(': {
        // Balanced parentheses with backslash escapes: the opening parenthesis makes the depth
        // one, and the string ends when it falls back to zero.
        int depth = 0;
        for (size_t j = i; j < n; ++j) {
            const char c = m_buf[j];
            if (c == '\\') {
                ++j;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                *end = j + 1;
                return TToken::String;
            }
        }
        return TToken::Incomplete;
    }
    case '<':
        if (i + 1 >= n)
            return TToken::Incomplete;
        if (m_buf[i + 1] == '<') {
            *end = i + 2;
            return TToken::DictOpen;
        } else {
            // A hex string ends at the first '>'.
            const size_t close = m_buf.find('>', i + 1);
            if (close == std::string::npos)
                return TToken::Incomplete;
            *end = close + 1;
            return TToken::String;
        }
    case '>':
        if (i + 1 >= n)
            return TToken::Incomplete;
        if (m_buf[i + 1] != '>')
            return TToken::Bad;
        *end = i + 2;
        return TToken::DictClose;
    case '[':
        *end = i + 1;
        return TToken::ArrayOpen;
    case ']':
        *end = i + 1;
        return TToken::ArrayClose;
    case ')': case '{': case '}':
        return TToken::Bad;
    default: {
        // A name or a word ends at the first space or delimiter after it.
        size_t j = m_buf[i] == '/' ? i + 1 : i;
        while (j < n && !IsSpace(m_buf[j]) && !IsDelimiter(m_buf[j]))
            ++j;
        // A word running to the buffer's end may go on in the next piece, as "endob" followed by
        // "j", so it is Incomplete.
        if (j >= n)
            return TToken::Incomplete;
        *end = j;
        return m_buf[i] == '/' ? TToken::Name : TToken::Word;
    }
    }
}

// Steps run while one makes progress; a step that needs more data ends the loop, and unparsed
// bytes stay in m_buf for the next call.
bool TPdfMarkStream::Write(const char *data, qint64 size)
{
    if (Failed())
        return false;
    if (size <= 0)
        return true;
    m_buf.append(data, size_t(size));
    bool progress = true;
    while (progress && !Failed()) {
        if (!Step(&progress))
            break;
    }
    Compact();
    return !Failed();
}

bool TPdfMarkStream::Step(bool *progress)
{
    switch (m_state) {
    case TState::Top:
        return StepTop(progress);
    case TState::Object:
        return StepObject(progress);
    case TState::StreamData:
        return StepStreamData(progress);
    case TState::StreamEnd:
        return StepStreamEnd(progress);
    case TState::Tail:
        // The table and the trailer wait for the end of the document.
        m_pos = m_buf.size();
        *progress = false;
        // The buffered table and trailer are measured from m_tableIn; past kMaxTail the document
        // fails.
        if (Offset(m_pos) - m_tableIn > kMaxTail)
            return Fail(QStringLiteral("the print document's table of objects is too large"));
        return true;
    }
    return false;
}

// Space between objects is copied on at once, then "N G obj" or "xref" is read.
bool TPdfMarkStream::StepTop(bool *progress)
{
    *progress = false;
    SkipSpace();
    if (!EmitTo(Offset(m_pos)))
        return false;
    if (m_pos >= m_buf.size())
        return true;
    const size_t start = m_pos;
    auto stray = [&] {
        return Fail(QStringLiteral("the print document holds something other than objects"));
    };
    // 1: a word read, 0: not complete yet, -1: something else.
    auto word = [&](std::string_view *w) {
        SkipSpace();
        size_t b = 0, e = 0;
        const TToken t = NextToken(&b, &e);
        if (t == TToken::Incomplete)
            return 0;
        if (t != TToken::Word)
            return -1;
        *w = std::string_view(m_buf).substr(b, e - b);
        m_pos = e;
        return 1;
    };
    auto wait = [&] {
        m_pos = start;
        // "N G obj" never takes more than a few dozen bytes.
        return m_buf.size() - start > 64 ? stray() : true;
    };
    std::string_view first, second, third;
    int r = word(&first);
    if (r <= 0)
        return r == 0 ? wait() : stray();
    // From xref on, the rest is held. Its input offset is checked against startxref in Finish, and
    // its output offset replaces that number.
    if (first == "xref") {
        m_tableIn = Offset(start);
        m_tableOut = m_outTotal;
        m_state = TState::Tail;
        *progress = true;
        return true;
    }
    if (!IsDigits(first))
        return stray();
    if ((r = word(&second)) <= 0)
        return r == 0 ? wait() : stray();
    if ((r = word(&third)) <= 0)
        return r == 0 ? wait() : stray();
    if (!IsDigits(second) || third != "obj")
        return stray();
    // outStart is this object's output offset, which differs from start once a mark has been
    // replaced with a picture of another size.
    m_obj = TObject();
    m_obj.num = int(ToNumber(first));
    m_obj.gen = int(ToNumber(second));
    m_obj.start = Offset(start);
    m_obj.outStart = m_outTotal;
    m_state = TState::Object;
    *progress = true;
    return true;
}

// Reads tokens until "stream" or "endobj" at depth zero. depth counts open dictionaries and
// arrays, and values counts top-level values; a stream needs exactly one, a dictionary. Tokens
// directly inside that first dictionary are collected in m_obj.dict.
bool TPdfMarkStream::StepObject(bool *progress)
{
    *progress = false;
    for (;;) {
        SkipSpace();
        size_t b = 0, e = 0;
        const TToken t = NextToken(&b, &e);
        if (t == TToken::Incomplete) {
            // An object's head stays whole in the buffer until it ends; one longer than kMaxHead
            // fails.
            if (Offset(m_buf.size()) - m_obj.start > kMaxHead)
                return Fail(QStringLiteral("the print document holds an object too large to read"));
            return true;
        }
        if (t == TToken::Bad)
            return Fail(QStringLiteral("the print document holds an object that cannot be read"));
        const std::string_view text = std::string_view(m_buf).substr(b, e - b);
        int &depth = m_obj.depth;
        if (depth == 1 && m_obj.inDict) {
            if (t == TToken::DictOpen)
                m_obj.dict.emplace_back("<<");
            else if (t == TToken::ArrayOpen)
                m_obj.dict.emplace_back("[");
            else if (t != TToken::DictClose && t != TToken::ArrayClose)
                m_obj.dict.emplace_back(text);
        }
        switch (t) {
        case TToken::DictOpen:
        case TToken::ArrayOpen:
            if (depth == 0) {
                // Only a dictionary that is the object's first top-level value collects entries.
                m_obj.inDict = m_obj.values == 0 && t == TToken::DictOpen;
                ++m_obj.values;
            }
            ++depth;
            break;
        case TToken::DictClose:
        case TToken::ArrayClose:
            if (--depth < 0)
                return Fail(QStringLiteral("the print document holds an object that cannot be read"));
            break;
        case TToken::Word:
            if (depth == 0 && text == "stream") {
                // The data begins after the end of this line.
                if (e >= m_buf.size() || (m_buf[e] == '\r' && e + 1 >= m_buf.size()))
                    return true;
                size_t data = e;
                if (m_buf[data] == '\r')
                    ++data;
                if (m_buf[data] != '\n')
                    return Fail(QStringLiteral("the print document holds a stream that cannot be read"));
                m_pos = data + 1;
                *progress = true;
                return HeaderDone();
            }
            if (depth == 0 && text == "endobj") {
                m_pos = e;
                *progress = true;
                return ObjectDone();
            }
            // firstValue keeps the first top-level word, so ObjectDone can tell when the object is
            // a lone number that may be a stream's length.
            if (depth == 0 && ++m_obj.values == 1)
                m_obj.firstValue = text;
            break;
        default:
            if (depth == 0)
                ++m_obj.values;
            break;
        }
        m_pos = e;
    }
}

// Checks the stream dictionary, notes its length (direct or by reference) and decides whether the
// stream may be a mark. A non-mark stream's head is copied on now; a mark's head stays back until
// ReplaceMark knows whether to drop it.
bool TPdfMarkStream::HeaderDone()
{
    m_obj.stream = true;
    bool wellFormed = false;
    const auto d = DictEntries(m_obj.dict, &wellFormed);
    auto value = [&](const char *key) -> std::string {
        const auto it = d.find(key);
        return it == d.end() || it->second.size() != 1 ? std::string() : it->second.front();
    };
    if (!m_obj.inDict || !wellFormed || m_obj.values != 1)
        return Fail(QStringLiteral("the print document holds a stream that cannot be read"));
    // /Length 1234 sets directLength. /Length 7 0 R (generation 0 only) sets lengthRef to 7, and
    // the data's end is then found by searching for endstream.
    const auto length = d.find("/Length");
    if (length != d.end() && length->second.size() == 1 && IsDigits(length->second[0]))
        m_obj.directLength = ToNumber(length->second[0]);
    else if (length != d.end() && length->second.size() == 3 && length->second[1] == "0")
        m_obj.lengthRef = int(ToNumber(length->second[0]));
    else
        return Fail(QStringLiteral("the print document holds a stream without a length"));

    // A mark is a 6 x 1 RGB picture with nothing else to it; its samples
    // decide, once they are all here.
    static const char *const markKeys[] = {"/Type", "/Subtype", "/Width", "/Height",
                                           "/BitsPerComponent", "/ColorSpace", "/Length",
                                           "/Filter", "/Interpolate"};
    // Any key outside markKeys rules the stream out as a mark.
    bool plain = true;
    for (const auto &entry : d)
        plain = plain && std::any_of(std::begin(markKeys), std::end(markKeys),
                                     [&](const char *k) { return entry.first == k; });
    const std::string filter = value("/Filter");
    m_obj.flate = filter == "/FlateDecode";
    m_obj.mark = plain && value("/Subtype") == "/Image"
                 && value("/Width") == std::to_string(kPictureMarkWidth)
                 && value("/Height") == std::to_string(kPictureMarkHeight)
                 && value("/BitsPerComponent") == "8" && value("/ColorSpace") == "/DeviceRGB"
                 && (filter.empty() || m_obj.flate) && m_obj.directLength <= kMaxMarkData;
    // The endstream search starts at the data's first byte.
    m_obj.dataStart = Offset(m_pos);
    m_searchFrom = m_pos;
    if (!m_obj.mark && !EmitTo(m_obj.dataStart))
        return false;
    m_state = TState::StreamData;
    return true;
}

// With a direct length, bytes up to dataStart + length pass through as they arrive (a mark's are
// held back). With a length by reference, the end is found by searching for endstream. The
// measured length is checked against the length object now if it has been read, or later in
// ObjectDone.
bool TPdfMarkStream::StepStreamData(bool *progress)
{
    *progress = false;
    const size_t n = m_buf.size();
    if (m_obj.directLength >= 0) {
        const qint64 end = m_obj.dataStart + m_obj.directLength;
        m_pos = size_t(std::min<qint64>(qint64(n), Index(end)));
        if (!m_obj.mark && !EmitTo(Offset(m_pos)))
            return false;
        if (Offset(m_pos) < end)
            return true;
        m_obj.dataEnd = end;
    } else {
        // The data ends where the end of line before "endstream" begins;
        // its length object must say so too.
        const size_t at = m_buf.find(kEndStream, m_searchFrom);
        if (at == std::string::npos) {
            // What may be the beginning of the end stays, the rest goes on.
            const size_t keep = kEndStream.size() + 1;
            // keep is 10, so a partial endstream at the end is searched again next time. The last
            // eleven bytes are held back: room for a partial endstream and the CR LF before it.
            if (n > keep)
                m_searchFrom = std::max(m_searchFrom, n - keep + 1);
            if (n > keep + 1)
                m_pos = std::max(m_pos, n - keep - 1);
            // A mark's data is held back whole. Past kMaxMarkData the stream stops being a mark,
            // and its head and data flow on from m_sent.
            if (m_obj.mark && Offset(n) - m_obj.dataStart > kMaxMarkData)
                m_obj.mark = false;
            return m_obj.mark || EmitTo(Offset(m_pos));
        }
        size_t end = at;
        // (The data's beginning may be gone from the buffer already.) A
        // carriage return before the line feed may end the line or be the
        // data's last byte: the length object tells which.
        bool crOrData = false;
        if (end > 0 && Offset(end) > m_obj.dataStart && m_buf[end - 1] == '\n') {
            --end;
            if (end > 0 && Offset(end) > m_obj.dataStart && m_buf[end - 1] == '\r') {
                --end;
                crOrData = true;
            }
        }
        // "ABC\r\nendstream" measures 3 with crOrData set, so both 3 and 4 may be the meant
        // length.
        m_obj.dataEnd = Offset(end);
        m_obj.crOrData = crOrData;
        const TLength length{m_obj.dataEnd - m_obj.dataStart, crOrData};
        const auto known = m_numbers.find(m_obj.lengthRef);
        // A length object already read is checked now. Otherwise the measurement waits in
        // m_lengths, and a second stream naming the same length object fails.
        if (known != m_numbers.end() ? !length.Fits(known->second)
                                     : !m_lengths.emplace(m_obj.lengthRef, length).second)
            return Fail(QStringLiteral("the print document's stream lengths do not agree"));
        m_pos = end;
        if (!m_obj.mark && !EmitTo(Offset(m_pos)))
            return false;
    }
    m_obj.endWords = 0;
    m_state = TState::StreamEnd;
    *progress = true;
    return true;
}

// Expects "endstream" and then "endobj", counted by endWords.
bool TPdfMarkStream::StepStreamEnd(bool *progress)
{
    *progress = false;
    SkipSpace();
    size_t b = 0, e = 0;
    const TToken t = NextToken(&b, &e);
    if (t == TToken::Incomplete)
        return m_buf.size() - m_pos > 64
                   ? Fail(QStringLiteral("the print document holds a stream that does not end"))
                   : true;
    const std::string_view text = std::string_view(m_buf).substr(b, e - b);
    const char *want = m_obj.endWords == 0 ? "endstream" : "endobj";
    if (t != TToken::Word || text != want)
        return Fail(QStringLiteral("the print document holds a stream that does not end"));
    m_pos = e;
    *progress = true;
    if (++m_obj.endWords == 1)
        return true;
    return ObjectDone();
}

bool TPdfMarkStream::ObjectDone()
{
    // A mark is replaced; any other object is copied on through its endobj.
    if (m_obj.mark ? !ReplaceMark() : !EmitTo(Offset(m_pos)))
        return false;
    // A lone number object is recorded in m_numbers, and any stream measurement waiting for it is
    // checked and settled.
    if (!m_obj.stream && m_obj.values == 1 && IsDigits(m_obj.firstValue)) {
        const qint64 value = ToNumber(m_obj.firstValue);
        const auto it = m_lengths.find(m_obj.num);
        if (it != m_lengths.end()) {
            if (!it->second.Fits(value))
                return Fail(QStringLiteral("the print document's stream lengths do not agree"));
            m_lengths.erase(it);
        }
        m_numbers[m_obj.num] = value;
    }
    TObjectStart s;
    s.in = m_obj.start;
    s.out = m_obj.outStart;
    s.gen = m_obj.gen;
    // Input offset, output offset and generation are kept, so Finish can check and rewrite the
    // table entry.
    if (!m_objects.emplace(m_obj.num, s).second)
        return Fail(QStringLiteral("the print document holds an object twice"));
    m_obj = TObject();
    m_state = TState::Top;
    return true;
}

// Reads the mark's samples, and tries again one byte longer when the CR before endstream may be
// data. A number of zero means an ordinary small picture, copied on unchanged. Any other number
// must name a kept picture, which replaces the whole object under the same number and generation.
bool TPdfMarkStream::ReplaceMark()
{
    const size_t from = Index(m_obj.dataStart);
    const size_t size = size_t(m_obj.dataEnd - m_obj.dataStart);
    unsigned char samples[size_t(kPictureMarkWidth) * kPictureMarkHeight * 3];
    const char *data = m_buf.data() + from;
    const bool read = MarkSamples(data, size, m_obj.flate, samples, sizeof(samples))
                      || (m_obj.crOrData
                          && MarkSamples(data, size + 1, m_obj.flate, samples, sizeof(samples)));
    const quint64 number = read ? PictureMarkNumber(samples, sizeof(samples)) : 0;
    if (number == 0)
        return EmitTo(Offset(m_pos));  // a small picture, not a mark
    const auto it = m_kept.find(number);
    if (it == m_kept.end())
        return Fail(QStringLiteral("a picture of the document is missing"));
    const std::shared_ptr<const TEncodedPicture> pic = std::move(it->second);
    m_kept.erase(it);
    // m_sent still stands at the object's start, so the mark's whole object, from head through
    // endobj, is dropped.
    DropTo(Offset(m_pos));
    char head[320];
    const int len = std::snprintf(head, sizeof(head),
                                  "%d %d obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width %d\n"
                                  "/Height %d\n/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n"
                                  "/Length %lld\n/Filter /DCTDecode\n>>\nstream\n",
                                  m_obj.num, m_obj.gen, pic->size.width(), pic->size.height(),
                                  static_cast<long long>(pic->jpeg.size()));
    static constexpr std::string_view tail = "\nendstream\nendobj\n";
    if (!Emit(head, size_t(len)) || !Emit(pic->jpeg.constData(), size_t(pic->jpeg.size()))
        || !Emit(tail.data(), tail.size()))
        return false;
    ++m_placed;
    return true;
}

// Rebuilds the held table. Each in-use entry must name a seen object at its input offset and
// generation, and it gets the object's output offset; free entries are copied as they are. Then
// startxref is set to where the table went out, and every object must have been listed and every
// length settled.
bool TPdfMarkStream::Finish()
{
    if (Failed())
        return false;
    if (m_state != TState::Tail)
        return Fail(QStringLiteral("the print document ended before its table of objects"));
    const std::string_view in = std::string_view(m_buf).substr(Index(m_tableIn));
    const QString disagrees =
        QStringLiteral("the print document's table of objects does not agree with its objects");
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    auto copySpace = [&] {
        while (i < in.size() && IsSpace(in[i]))
            out.push_back(in[i++]);
    };
    auto readNumber = [&](qint64 *n) {
        const size_t b = i;
        while (i < in.size() && i - b < 12 && in[i] >= '0' && in[i] <= '9')
            ++i;
        if (i == b || i - b > 10)
            return false;
        *n = ToNumber(in.substr(b, i - b));
        out.append(in.substr(b, i - b));
        return true;
    };
    out.append("xref");
    // The held text begins with "xref", where StepTop saw it, so reading starts after those four
    // bytes.
    i = 4;
    for (;;) {
        copySpace();
        if (in.substr(i, 7) == "trailer")
            break;
        qint64 first = 0, count = 0;
        if (!readNumber(&first))
            return Fail(disagrees);
        copySpace();
        if (!readNumber(&count))
            return Fail(disagrees);
        // The line ends here; the entries follow, 20 bytes each.
        while (i < in.size() && in[i] == ' ')
            out.push_back(in[i++]);
        if (i < in.size() && in[i] == '\r')
            out.push_back(in[i++]);
        if (i >= in.size() || in[i] != '\n')
            return Fail(disagrees);
        out.push_back(in[i++]);
        // Each entry is 20 bytes: a ten-digit offset, a space, a five-digit generation, a space, n
        // or f, and a two-byte line end copied with the rest.
        for (qint64 k = 0; k < count; ++k, i += 20) {
            if (i + 20 > in.size())
                return Fail(disagrees);
            const std::string_view e = in.substr(i, 20);
            if (!IsDigits(e.substr(0, 10)) || e[10] != ' ' || !IsDigits(e.substr(11, 5))
                || e[16] != ' ' || (e[17] != 'n' && e[17] != 'f'))
                return Fail(disagrees);
            if (e[17] == 'f') {
                out.append(e);
                continue;
            }
            const auto it = m_objects.find(int(first + k));
            if (it == m_objects.end() || it->second.listed
                || it->second.in != ToNumber(e.substr(0, 10))
                || it->second.gen != ToNumber(e.substr(11, 5)))
                return Fail(disagrees);
            it->second.listed = true;
            char offset[16];
            // Offsets are written as ten digits with leading zeros, as 1234 becomes 0000001234;
            // anything past 9999999999 gives eleven digits and fails.
            std::snprintf(offset, sizeof(offset), "%010lld", static_cast<long long>(it->second.out));
            if (std::strlen(offset) != 10)
                return Fail(QStringLiteral("the print document is too large"));
            out.append(offset);
            out.append(e.substr(10));
        }
    }
    const size_t startxref = in.find("startxref", i);
    if (startxref == std::string_view::npos)
        return Fail(disagrees);
    out.append(in.substr(i, startxref + 9 - i));
    i = startxref + 9;
    copySpace();
    qint64 tableAt = 0;
    const size_t numberAt = out.size();
    // startxref must name the table's input offset; its number is then swapped for m_tableOut in
    // the output.
    if (!readNumber(&tableAt) || tableAt != m_tableIn)
        return Fail(disagrees);
    out.resize(numberAt);
    out.append(std::to_string(m_tableOut));
    out.append(in.substr(i));
    for (const auto &o : m_objects)
        if (!o.second.listed)
            return Fail(disagrees);
    if (!m_lengths.empty())
        return Fail(QStringLiteral("the print document's stream lengths do not agree"));
    // The held table is dropped rather than sent, and the rewritten one goes out with a final
    // flush.
    DropTo(Offset(m_buf.size()));
    return Emit(out.data(), out.size()) && Flush();
}
