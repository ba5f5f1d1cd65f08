#pragma once
// A PDF document on its way from the PDF writer to the printer, rewritten
// while it streams: each picture mark the writer stores is replaced by the
// picture encoded for it where it was decoded, so the writer never encodes
// the photographs itself, and the cross-reference table at the end is
// rewritten for the objects that moved. Nothing waits for the whole
// document: only a token cut by the writer's chunking, a mark object or the
// table at the end is held back.
//
// The writer's output is read object by object. Every object start found
// and every stream length is checked against what the writer states itself
// (its length objects, its table and `startxref`), so a document that was
// read wrongly is never passed on as a finished one.
#include "engine/encodedpicture.h"
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class TPdfMarkStream {
public:
    // Takes the rewritten document in order; false (with the reason in
    // *error) stops the stream.
    using TOutput = std::function<bool(const char *data, qint64 size, QString *error)>;

    explicit TPdfMarkStream(TOutput output);
    TPdfMarkStream(const TPdfMarkStream &) = delete;
    TPdfMarkStream &operator=(const TPdfMarkStream &) = delete;

    // A picture whose mark may come; held until the mark is replaced.
    void Keep(std::shared_ptr<const TEncodedPicture> pic);

    // The next bytes of the writer's document, split anywhere. False once
    // the stream has failed (see Error).
    bool Write(const char *data, qint64 size);
    // Hands everything complete so far to the output.
    bool Flush();
    // The writer has ended the document: its table is rewritten, checked
    // and sent. False when the document was cut short or does not agree
    // with what was read of it.
    bool Finish();

    bool Failed() const { return !m_error.isEmpty(); }
    const QString &Error() const { return m_error; }
    int Placed() const { return m_placed; }

private:
    enum class TState { Top, Object, StreamData, StreamEnd, Tail };

    struct TObjectStart {
        qint64 in = 0;   // offset in the writer's document
        qint64 out = 0;  // offset in the rewritten one
        int gen = 0;
        bool listed = false;  // found in the writer's table
    };

    // What is known of the object being read.
    struct TObject {
        int num = 0;
        int gen = 0;
        qint64 start = 0;            // input offset of "N G obj"
        qint64 outStart = 0;
        int depth = 0;
        int values = 0;              // top-level values (a length object has one)
        std::string firstValue;
        bool inDict = false;         // the value is a dictionary
        std::vector<std::string> dict;  // the dictionary's own items ("<<"/"[" for nested ones)
        bool stream = false;
        bool mark = false;           // may be a picture mark: held until its end
        qint64 dataStart = 0;
        qint64 dataEnd = 0;
        qint64 directLength = -1;
        int lengthRef = 0;           // object holding the length, 0: none
        bool flate = false;
        bool crOrData = false;       // a CR before the end's line feed may be data
        int endWords = 0;            // "endstream" and "endobj" read after the data
    };

    bool Step(bool *progress);
    bool StepTop(bool *progress);
    bool StepObject(bool *progress);
    bool StepStreamData(bool *progress);
    bool StepStreamEnd(bool *progress);
    bool HeaderDone();
    bool ObjectDone();
    bool ReplaceMark();
    bool Fail(const QString &why);

    // Reads one token at `m_pos`; false when it is not complete yet.
    enum class TToken { None, Incomplete, Word, Name, String, DictOpen, DictClose, ArrayOpen,
                        ArrayClose, Bad };
    TToken NextToken(size_t *begin, size_t *end);
    void SkipSpace();

    size_t Index(qint64 offset) const { return size_t(offset - m_base); }
    qint64 Offset(size_t index) const { return m_base + qint64(index); }
    bool EmitTo(qint64 offset);   // passes the input on unchanged up to `offset`
    void DropTo(qint64 offset);   // leaves it out
    bool Emit(const char *data, size_t size);
    void Compact();

    TOutput m_output;
    std::string m_out;        // rewritten bytes not yet handed over
    qint64 m_outTotal = 0;
    QString m_error;

    std::string m_buf;        // input from offset m_base on
    qint64 m_base = 0;
    qint64 m_sent = 0;        // input before this is passed on or left out
    size_t m_pos = 0;         // parse position in m_buf
    size_t m_searchFrom = 0;  // where the search for a stream's end goes on

    TState m_state = TState::Top;
    TObject m_obj;
    qint64 m_tableIn = -1;    // input offset of the writer's table
    qint64 m_tableOut = -1;
    std::unordered_map<int, TObjectStart> m_objects;
    // A stream's length as read: the data up to the end of line before
    // "endstream", or one more when that line ended in CR LF.
    struct TLength {
        qint64 bytes = 0;
        bool orOneMore = false;
        bool Fits(qint64 v) const { return v == bytes || (orOneMore && v == bytes + 1); }
    };
    std::unordered_map<int, TLength> m_lengths;  // length object -> the length it must hold
    std::unordered_map<int, qint64> m_numbers;  // objects that are one number, by object
    std::unordered_map<quint64, std::shared_ptr<const TEncodedPicture>> m_kept;
    int m_placed = 0;
};
