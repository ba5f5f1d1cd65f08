// Layout projects: round trips, moved projects, files of the first version
// and of other software, and damaged files.
#include "common/testutil.h"
#include "platform/settingsstore.h"
#include "storage/datafile.h"
#include "storage/layoutrecord.h"
#include "storage/project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include "common/httpsserver.h"
#include "common/testzip.h"
#include "platform/sourcecache.h"
#include <QSslConfiguration>
#include <QtConcurrent>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace {

// One picture for buildLayout. Its spans, rotation, zoom and pans are copied into the picture
// record.
struct PicSpec {
    const char *name;  // nullptr: a blank cell
    int ncols, nrows, rotateset;
    double zoom, hpan, vpan;
    const char *caption;  // becomes texth1; textf3 gets "f3:" + caption
};

// Returns the file's whole content, or an empty array when it cannot be opened.
QByteArray Content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The project at `path` as it reads back: opened, then saved to `scratch`.
// Empty when it does not open.
QByteArray SavedAgain(const QString &path, const QString &scratch)
{
    // A fresh state, so every value comes from the file. If either step fails the result is empty,
    // which callers treat as "does not open".
    TAppState app;
    if (!LoadProject(app, path, nullptr, nullptr) || !SaveProject(app, scratch, nullptr))
        return QByteArray();
    return Content(scratch);
}

class ProjectTest : public ::testing::Test {
protected:
    // root/photos is the folder most tests put their pictures in.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        ASSERT_TRUE(QDir().mkpath(root + "/photos"));
    }

    QString picture(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        // Writes an 8×6 solid red PNG. An empty path means the write failed.
        const QString p = testutil::writeSolidPicture(folder, name, 8, 6, Qt::red, "png");
        EXPECT_FALSE(p.isEmpty());
        return p;
    }

    // Fills `app` with the pictures of `specs`, written into `folder`.
    void buildLayout(TAppState &app, const QString &folder, const std::vector<PicSpec> &specs)
    {
        for (const PicSpec &s : specs) {
            // A null name adds a picture with an empty path, which is a blank cell.
            const PPictureRec r = app.pictures.Add(s.name ? picture(folder, s.name) : QString());
            r->ncols = s.ncols;
            r->nrows = s.nrows;
            r->rotateset = s.rotateset;
            r->zoomfactor = s.zoom;
            r->panHorizontal = s.hpan;
            r->panVertical = s.vpan;
            r->texth1 = QString::fromUtf8(s.caption);
            r->textf3 = QStringLiteral("f3:") + QString::fromUtf8(s.caption);
        }
        // Both folder settings point to the pictures' folder, so a round trip can check them.
        app.currentdir = folder;
        app.browserFolder = folder;
    }

    QString saved(const TAppState &app, const QString &name = QStringLiteral("layout.kvl"))
    {
        const QString path = root + QLatin1Char('/') + name;
        QString error;
        EXPECT_TRUE(SaveProject(app, path, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir tmp;
    QString root;
};

// Two blank cells, spans above 1, several rotateset values, fractional and signed zooms and pans,
// captions with non-Latin characters, and backslash tags. Together they exercise every per-picture
// list.
const std::vector<PicSpec> kLayout = {
    {"a.png", 2, 1, -1, 1.0, 0.0, 0.0, "Beach"},
    {nullptr, 1, 1, -1, 1.0, 0.0, 0.0, ""},
    {"b.png", 1, 3, 3, 2.5, -12.5, 40.0, "Zoë & Kōji — 東京"},
    {"c.png", 3, 2, 0, 4.0, 100.0, -100.0, "tags \\F \\D"},
    {"d.png", 1, 1, 2, 1.25, 0.5, -0.25, ""},
    {nullptr, 1, 1, -1, 1.0, 0.0, 0.0, ""},
};

TEST_F(ProjectTest, RoundTripKeepsEveryPictureAndTheSettings)
{
    TAppState app;
    buildLayout(app, root + "/photos", kLayout);
    app.settings.Columns = 4;
    app.settings.RotateBestFit = true;
    app.settings.TextCF3 = QStringLiteral("\\F (\\#)");
    // The preset name is not restored: after loading it is "<None>", whatever either state held.
    app.currentPresetName = QStringLiteral("Holiday");
    const QString path = saved(app);

    TAppState back;
    back.currentPresetName = QStringLiteral("Other");
    TProjectReport report;
    QString error;
    ASSERT_TRUE(LoadProject(back, path, &report, &error)) << error.toStdString();
    EXPECT_EQ(report.version, 2);
    EXPECT_TRUE(report.missing.isEmpty());
    EXPECT_TRUE(back.settings == app.settings);
    EXPECT_EQ(back.currentPresetName, QStringLiteral("<None>"));
    EXPECT_EQ(back.currentdir, root + "/photos");
    EXPECT_EQ(back.browserFolder, root + "/photos");
    EXPECT_FALSE(back.MultiFolderMode);  // the blank cells have no folder

    ASSERT_EQ(back.pictures.Count(), app.pictures.Count());
    QStringList marked;
    for (int i = 0; i < app.pictures.Count(); ++i) {
        SCOPED_TRACE(i);
        const TPictureRec &a = *app.pictures[i];
        const TPictureRec &b = *back.pictures[i];
        EXPECT_EQ(b.filename, a.filename);
        EXPECT_EQ(b.sourcefilepath, a.sourcefilepath);
        EXPECT_EQ(b.ncols, a.ncols);
        EXPECT_EQ(b.nrows, a.nrows);
        EXPECT_EQ(b.rotateset, a.rotateset);
        // lastRotateSet is taken from the stored rotateset.
        EXPECT_EQ(b.lastRotateSet, a.rotateset);
        EXPECT_EQ(b.zoomfactor, a.zoomfactor);
        EXPECT_EQ(b.panHorizontal, a.panHorizontal);
        EXPECT_EQ(b.panVertical, a.panVertical);
        EXPECT_EQ(b.texth1, a.texth1);
        EXPECT_EQ(b.texth2, QString());
        EXPECT_EQ(b.textf3, a.textf3);
        EXPECT_EQ(b.width, a.width);
        if (!a.sourcefilepath.isEmpty())
            marked << a.sourcefilepath;
    }
    // checkmarkfilelist holds the source paths of the non-blank pictures in layout order.
    EXPECT_EQ(back.checkmarkfilelist, marked);
}

// One entry of a data file as it lies on disk (no key).
struct RawEntry {
    QString section, ident;
    QByteArray data;
};

// Walks a file that has no key. Each entry is an 80-byte header followed by that many data bytes.
// The header holds an int32 expected to be 274, a 36-byte section name at 4, a 36-byte ident at
// 40, and the int32 data length at 76. Names are Latin-1 and end at the first NUL or fill the
// field.
std::vector<RawEntry> rawEntries(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    auto name = [&all](qsizetype at) {
        const QByteArray field = all.mid(at, 36);
        const qsizetype end = field.indexOf('\0');
        return QString::fromLatin1(end < 0 ? field : field.left(end));
    };
    std::vector<RawEntry> out;
    qsizetype pos = 0;
    // The loop stops when less than one header remains. The check after the loop catches trailing
    // bytes or a length running past the end.
    while (pos + 80 <= all.size()) {
        EXPECT_EQ(qFromLittleEndian<qint32>(all.constData() + pos), 274) << "at " << pos;
        const qint32 count = qFromLittleEndian<qint32>(all.constData() + pos + 76);
        out.push_back({name(pos + 4), name(pos + 40), all.mid(pos + 80, count)});
        pos += 80 + count;
    }
    EXPECT_EQ(pos, all.size());
    return out;
}

// Files written here must open where the format came from: the same entries,
// in the same order, with the same encodings.
TEST_F(ProjectTest, EntriesAreWrittenInTheFormatsOrderAndEncoding)
{
    TAppState app;
    buildLayout(app, root + "/photos", kLayout);
    app.settings.RotateBestFit = true;
    // browserFolder is set apart from currentdir, so CurrentPidl can be seen to come from
    // browserFolder and CurrentDir from currentdir.
    app.browserFolder = root;
    const std::vector<RawEntry> got = rawEntries(saved(app));

    // The header entries in the empty section: the version as a little-endian int32 2, the current
    // folder as Latin-1 text with a trailing NUL, and the browser folder encoded by
    // EncodeFolderItem.
    std::vector<RawEntry> expected = {
        {"", "KvlVersion", QByteArray("\x02\x00\x00\x00", 4)},
        {"", "CurrentDir", (root + "/photos").toLatin1() + '\0'},
        {"", "CurrentPidl", EncodeFolderItem(root)},
    };
    {
        // The layout record as it is written on its own.
        const QString ref = root + "/record.dat";
        {
            TDataFile df(ref);
            WriteLayoutRecord(df, QString(), app.settings);
        }
        for (RawEntry &e : rawEntries(ref))
            expected.push_back(std::move(e));
    }
    QByteArray names, cols, rows, rotations, zooms, hpans, vpans;
    for (int i = 0; i < app.pictures.Count(); ++i) {
        const TPictureRec &r = *app.pictures[i];
        // One CRLF-ended line per picture; a blank cell gives an empty line.
        names += r.sourcefilepath.toLatin1() + "\r\n";
        char b[8];
        qToLittleEndian<qint32>(r.ncols, b);
        cols.append(b, 4);
        qToLittleEndian<qint32>(r.nrows, b);
        rows.append(b, 4);
        qToLittleEndian<qint32>(r.rotateset, b);
        rotations.append(b, 4);
        // Each double is stored as its 8-byte bit pattern, little-endian.
        for (auto [v, out] : {std::pair{r.zoomfactor, &zooms}, {r.panHorizontal, &hpans}, {r.panVertical, &vpans}}) {
            quint64 bits;
            std::memcpy(&bits, &v, 8);
            qToLittleEndian(bits, b);
            out->append(b, 8);
        }
    }
    expected.push_back({"Files", "Filenames", names});
    expected.push_back({"Files", "Texts", {}});  // compared below
    for (auto [ident, data] : {std::pair{"nCols", cols}, {"nRows", rows}, {"Rotateset", rotations},
                               {"Zoom", zooms}, {"Hpan", hpans}, {"Vpan", vpans}})
        expected.push_back({"Files", QString::fromLatin1(ident), data});

    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].ident.toStdString());
        EXPECT_EQ(got[i].section, expected[i].section);
        EXPECT_EQ(got[i].ident, expected[i].ident);
        if (expected[i].ident != QLatin1String("Texts")) {
            EXPECT_EQ(got[i].data, expected[i].data);
        }
    }
    // Six lines a picture; a caption outside the 8-bit code page makes the
    // list UTF-8 with a byte-order mark, which readers of the format detect.
    const QByteArray texts = std::find_if(got.begin(), got.end(), [](const RawEntry &e) {
                                 return e.ident == QLatin1String("Texts");
                             })->data;
    // The first picture's six lines follow the three-byte byte-order mark: texth1 first, textf3
    // last, and four empty lines between.
    EXPECT_TRUE(texts.startsWith("\xEF\xBB\xBF" "Beach\r\n\r\n\r\n\r\n\r\nf3:Beach\r\n"));
    // Exactly one CRLF per line, so no caption holds a line break of its own.
    EXPECT_EQ(texts.count("\r\n"), 6 * app.pictures.Count());
}

TEST_F(ProjectTest, OnlyABlankCellAndLineBreaksInCaptions)
{
    TAppState app;
    buildLayout(app, root + "/photos", {{nullptr, 1, 1, -1, 1.0, 0, 0, ""}});
    // The second picture's caption holds both CRLF and a bare LF. Each is expected to come back as
    // one space.
    app.pictures.Add(picture(root + "/photos", "x.png"))->texth2 = QStringLiteral("two\r\nlines\nhere");
    app.pictures[1]->textf1 = QStringLiteral("after");
    TAppState back;
    ASSERT_TRUE(LoadProject(back, saved(app), nullptr, nullptr));
    ASSERT_EQ(back.pictures.Count(), 2);
    EXPECT_TRUE(back.pictures[0]->isBlank());
    // A line break would push every later caption onto the wrong picture.
    EXPECT_EQ(back.pictures[1]->texth2, QStringLiteral("two lines here"));
    EXPECT_EQ(back.pictures[1]->textf1, QStringLiteral("after"));
}

TEST_F(ProjectTest, PicturesFromTwoFoldersSetTheSeveralFoldersFlag)
{
    TAppState app;
    // The first picture is not from the layout's folder, whose name the
    // 8-bit code page cannot hold: it must still come back as it was.
    app.pictures.Add(picture(root + "/other", "b.png"));
    // A folder name outside Latin-1.
    const QString folder = root + QString::fromUtf8("/Отпуск 2024");
    buildLayout(app, folder, {{"a.png", 1, 1, -1, 1, 0, 0, ""}});
    TAppState back;
    ASSERT_TRUE(LoadProject(back, saved(app), nullptr, nullptr));
    EXPECT_EQ(back.pictures.Count(), 2);
    EXPECT_TRUE(back.MultiFolderMode);
    EXPECT_EQ(back.currentdir, folder);
    EXPECT_EQ(back.browserFolder, folder);
}

TEST_F(ProjectTest, MovedProjectFindsItsPicturesBesideIt)
{
    TAppState app;
    buildLayout(app, root + "/photos", kLayout);
    // The project is saved inside photos, beside its pictures.
    const QString path = saved(app, "photos/trip.kvl");

    // Copy the folder elsewhere and remove the original.
    const QString moved = root + "/moved";
    ASSERT_TRUE(QDir().mkpath(moved));
    for (const QString &f : QDir(root + "/photos").entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(root + "/photos/" + f, moved + "/" + f));
    ASSERT_TRUE(QDir(root + "/photos").removeRecursively());

    TAppState back;
    TProjectReport report;
    ASSERT_TRUE(LoadProject(back, moved + "/trip.kvl", &report, nullptr));
    EXPECT_TRUE(report.missing.isEmpty()) << report.missing.join(", ").toStdString();
    ASSERT_EQ(back.pictures.Count(), int(kLayout.size()));
    // Index 2 is b.png (index 1 is blank). Its path now points into the moved folder, and its
    // other values are kept.
    EXPECT_EQ(back.pictures[2]->filename, moved + "/b.png");
    EXPECT_EQ(back.pictures[2]->zoomfactor, 2.5);
    // The stored folders are gone: the layout's folder is the pictures' one.
    EXPECT_EQ(back.currentdir, moved);
    EXPECT_EQ(back.browserFolder, QString());
    EXPECT_FALSE(back.MultiFolderMode);
}

// Writes a project entry by entry, as other software or an older version
// might have.
class RawProject {
public:
    // Each call appends one entry in call order, so a test can leave entries out or shorten them.
    // df is public for entries the helpers do not cover.
    explicit RawProject(const QString &path) : df(path) {}
    void names(const QStringList &l) { df.WriteStrings("Files", "Filenames", l); }
    void texts(const QStringList &l) { df.WriteStrings("Files", "Texts", l); }
    void ints(const char *ident, std::initializer_list<qint32> v)
    {
        QByteArray b;
        for (qint32 x : v) {
            char c[4];
            qToLittleEndian(x, c);
            b.append(c, 4);
        }
        df.WriteData("Files", ident, b);
    }
    void doubles(const char *ident, std::initializer_list<double> v)
    {
        QByteArray b;
        for (double x : v) {
            quint64 bits;
            std::memcpy(&bits, &x, 8);
            char c[8];
            qToLittleEndian(bits, c);
            b.append(c, 8);
        }
        df.WriteData("Files", ident, b);
    }
    // The per-picture lists every saved project carries, with the values a
    // new picture has.
    void defaultLists(int n)
    {
        // Six empty caption lines per picture, matching the six lines a saved project carries.
        texts(QStringList(6 * n, QString()));
        for (const char *ident : {"nCols", "nRows"})
            df.WriteData("Files", ident, repeated(1, 4, n));
        df.WriteData("Files", "Rotateset", repeated(-1, 4, n));
        df.WriteData("Files", "Zoom", repeated(0x3ff0000000000000ull, 8, n));
        for (const char *ident : {"Hpan", "Vpan"})
            df.WriteData("Files", ident, repeated(0, 8, n));
    }
    TDataFile df;

private:
    // Writes value little-endian into 8 bytes and appends the first size bytes n times. Low-order
    // bytes come first, so size 4 keeps the low 32 bits: -1 as quint64 is all ones, giving FF FF
    // FF FF, which is int32 -1.
    static QByteArray repeated(quint64 value, int size, int n)
    {
        char c[8];
        qToLittleEndian(value, c);
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(c, size);
        return b;
    }
};

TEST_F(ProjectTest, WindowsProjectCopiedWithItsPictures)
{
    picture(root, "IMG_0001.png");
    picture(root, "IMG_0002.png");
    const QString path = root + "/fromwindows.kvl";
    {
        RawProject p(path);
        p.df.WriteInteger("", "KvlVersion", 2);
        // The stored folder is a Windows path that does not exist here.
        p.df.WriteString("", "CurrentDir", "C:\\Users\\ana\\Pictures\\");
        p.df.WriteData("", "CurrentPidl", QByteArray("\x0c\x00\x00\x00\x14\x00\x1f\x50\xe0\x4f\xd0\x20\xea\x3a\x00\x00", 16));
        p.names({"C:\\Users\\ana\\Pictures\\IMG_0001.png", "C:\\Users\\ana\\Pictures\\IMG_0002.png",
                 "C:\\Users\\ana\\Pictures\\IMG_0003.png"});
        // Lists for three pictures, though only two of the files exist.
        p.defaultLists(3);
    }
    TAppState back;
    TProjectReport report;
    ASSERT_TRUE(LoadProject(back, path, &report, nullptr));
    EXPECT_EQ(back.pictures.Count(), 2);
    // Pictures are found beside the project by file name. The third has no file, so it is dropped
    // and reported by its stored path.
    EXPECT_EQ(back.pictures[1]->filename, root + "/IMG_0002.png");
    EXPECT_EQ(report.missing, QStringList{"C:\\Users\\ana\\Pictures\\IMG_0003.png"});
    // The shell item list cannot be read here: the folder falls back to
    // the layout's folder, which is where the pictures were found.
    EXPECT_EQ(back.browserFolder, QString());
    EXPECT_EQ(back.currentdir, root);
}

TEST_F(ProjectTest, FirstVersionTurnsPicturesAutomaticallyWhileBestFitIsInUse)
{
    struct Case {
        bool versioned;  // "KvlVersion" = 2 present
        TPageMode mode;
        bool rotateBestFit;
        int expected;  // rotateset of a picture stored with 1
    } cases[] = {
        {false, pmColumnsRows, true, -1},
        {false, pmColumnsRows, false, 1},
        {false, pmFullsize, false, -1},
        {false, pmDimension, false, -1},
        {true, pmColumnsRows, true, 1},
        {true, pmFullsize, false, 1},
    };
    const QString pic = picture(root, "p.png");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.versioned << " mode " << c.mode << " fit " << c.rotateBestFit);
        TAppState app;
        app.pictures.Add(pic)->rotateset = 1;
        app.settings.PageMode = c.mode;
        app.settings.RotateBestFit = c.rotateBestFit;
        const QString path = saved(app);
        // The temporary TDataFile deletes the version entry from the saved file, making it a
        // first-version file.
        if (!c.versioned)
            TDataFile(path).Delete("", "KvlVersion");
        TAppState back;
        TProjectReport report;
        ASSERT_TRUE(LoadProject(back, path, &report, nullptr));
        EXPECT_EQ(report.version, c.versioned ? 2 : 1);
        ASSERT_EQ(back.pictures.Count(), 1);
        EXPECT_EQ(back.pictures[0]->rotateset, c.expected);
        // In every case lastRotateSet keeps the stored 1.
        EXPECT_EQ(back.pictures[0]->lastRotateSet, 1);
    }
}

TEST_F(ProjectTest, OddValuesAreReadWithinTheirRange)
{
    const QString a = picture(root, "a.png"), b = picture(root, "b.png"), c = picture(root, "c.png");
    const QString path = root + "/odd.kvl";
    {
        RawProject p(path);
        p.names({a, b, c, ""});
        // 25 lines for 4 pictures, which need 24, so the extra one is ignored. a1 through a6 are
        // the first picture's lines, giving texth1 "a1" and textf3 "a6".
        p.texts({"a1", "a2", "a3", "a4", "a5", "a6", "b1", "", "", "", "", "", "", "", "", "", "", "",
                 "", "", "", "", "", "", "extra"});
        p.ints("nCols", {2, 0, -5, 1});
        p.ints("nRows", {1000, 1, 1, 1});
        p.ints("Rotateset", {3, 7, 0, 0});
        p.doubles("Zoom", {0.5, std::nan(""), 10.0, std::numeric_limits<double>::infinity()});
        p.doubles("Hpan", {1e308, -30.0, 0, 0});
        p.doubles("Vpan", {0, 0, 0, 0});
    }
    TAppState back;
    TProjectReport report;
    ASSERT_TRUE(LoadProject(back, path, &report, nullptr));
    ASSERT_EQ(back.pictures.Count(), 4);
    struct Expect {
        int ncols, nrows, rotateset;
        double zoom, hpan;
        const char *h1, *f3;
    } expected[] = {
        {2, 15, 3, 1.0, 100.0, "a1", "a6"},
        {1, 1, -1, 1.0, -30.0, "b1", ""},
        {1, 1, 0, 4.0, 0.0, "", ""},
        {1, 1, 0, 1.0, 0.0, "", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TPictureRec &r = *back.pictures[i];
        EXPECT_EQ(r.ncols, expected[i].ncols);
        EXPECT_EQ(r.nrows, expected[i].nrows);
        EXPECT_EQ(r.rotateset, expected[i].rotateset);
        EXPECT_EQ(r.zoomfactor, expected[i].zoom);
        EXPECT_EQ(r.panHorizontal, expected[i].hpan);
        EXPECT_EQ(r.panVertical, 0.0);
        EXPECT_EQ(r.texth1, QString::fromLatin1(expected[i].h1));
        EXPECT_EQ(r.textf3, QString::fromLatin1(expected[i].f3));
    }
    // The empty fourth name gives a blank cell, even though its lists hold values.
    EXPECT_TRUE(back.pictures[3]->isBlank());
}

// A project that lost part of its content is damaged: it is refused with
// its name instead of opening with defaults or without pictures.
TEST_F(ProjectTest, CutOrShortProjectIsDamaged)
{
    const QString a = picture(root, "a.png"), b = picture(root, "b.png");
    const QString path = root + "/short.kvl";
    struct Case {
        const char *name;
        std::function<void(RawProject &)> write;
        const char *message;
    };
    // Without a KvlVersion entry, an absent list is accepted but a short one is refused with its
    // held and needed counts. Two pictures need 12 caption lines, and 7 are given. Vpan's 3 bytes
    // hold no complete 8-byte value, so 0 of 2. With KvlVersion 2, nRows is named as missing when
    // it is absent after Texts and nCols.
    const Case cases[] = {
        {"no picture list", [](RawProject &p) { p.df.WriteInteger("", "Columns", 3); }, "no list of pictures"},
        {"captions short", [](RawProject &p) { p.texts({"a1", "a2", "a3", "a4", "a5", "a6", "b1"}); },
         "\"Texts\" holds 7 of 12"},
        {"spans short", [](RawProject &p) { p.ints("nCols", {2}); }, "\"nCols\" holds 1 of 2"},
        {"not one element", [](RawProject &p) { p.df.WriteData("Files", "Vpan", QByteArray("\x01\x02\x03", 3)); },
         "\"Vpan\" holds 0 of 2"},
        {"lists behind the others missing",
         [](RawProject &p) {
             p.df.WriteInteger("", "KvlVersion", 2);
             p.texts(QStringList(12, QString()));
             p.ints("nCols", {1, 1});
         },
         "\"nRows\" is missing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        {
            RawProject p(path);
            // Every case but the first writes two pictures' names before its own entries.
            if (QByteArray(c.name) != "no picture list")
                p.names({a, b});
            c.write(p);
        }
        TAppState back;
        QString error;
        EXPECT_FALSE(LoadProject(back, path, nullptr, &error));
        // The message names the file, followed by a quote and "is damaged".
        EXPECT_TRUE(error.contains(path + "\" is damaged")) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
    }

    // Cut between entries (also exactly behind the picture list), in a
    // header or in an entry's data. Each cut is refused as damaged, or reads
    // back as the whole project did; a project that opens with something
    // changed would be silent loss. Every byte from the picture list on; in
    // the settings before it (some 70 entries alike) every entry's first
    // two and last bytes of its header and its data.
    TAppState app;
    buildLayout(app, root + "/photos", kLayout);
    app.settings.Columns = 4;
    const QString whole = saved(app, "whole.kvl");
    const QByteArray good = Content(whole);
    // The baseline is the whole project opened and saved again. Loaded cuts are compared with what
    // SaveProject writes from a loaded state, not with the first save.
    const QByteArray expected = SavedAgain(whole, root + "/again.kvl");
    ASSERT_FALSE(expected.isEmpty());
    std::set<qsizetype> cuts;
    // Walks the headers using the length at offset 76. The first entry whose section field starts
    // with "Files" and a NUL marks where the per-picture lists begin.
    for (qsizetype at = 0; at + 80 <= good.size();) {
        const qsizetype end = at + 80 + qFromLittleEndian<qint32>(good.constData() + at + 76);
        ASSERT_LE(end, good.size());
        if (good.mid(at + 4, 6) == "Files\0") {
            for (qsizetype c = at; c < good.size(); ++c)
                cuts.insert(c);
            break;
        }
        // An offset is kept only if it lies inside the entry: for an entry with no data, at + 80
        // equals end and is skipped.
        for (qsizetype c : {at, at + 1, at + 79, at + 80, at + 81, end - 1})
            if (c < end)
                cuts.insert(c);
        at = end;
    }
    // Guards against a walk that stopped early and tested only a few cuts.
    ASSERT_GT(cuts.size(), 400u);
    for (const qsizetype cut : cuts) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(good.left(cut));
        out.close();
        TAppState back;
        QString error;
        // A cut that loads must save to the same bytes as the baseline.
        if (LoadProject(back, path, nullptr, &error)) {
            QString saveError;
            ASSERT_TRUE(SaveProject(back, root + "/again.kvl", &saveError)) << saveError.toStdString();
            if (Content(root + "/again.kvl") != expected)
                ADD_FAILURE() << "cut at " << cut << " of " << good.size() << " opened with other content";
        } else if (!error.contains(path + "\" is damaged")) {
            ADD_FAILURE() << "cut at " << cut << " of " << good.size() << ": " << error.toStdString();
        }
    }
}

TEST_F(ProjectTest, MissingPicturesAndBackgroundAreReported)
{
    TAppState app;
    buildLayout(app, root + "/photos",
                {{"a.png", 1, 1, -1, 1, 0, 0, ""}, {"b.png", 1, 1, -1, 1, 0, 0, ""},
                 {"c.png", 1, 1, -1, 1, 0, 0, ""}, {"d.png", 1, 1, -1, 1, 0, 0, ""}});
    // A background path in a folder that does not exist.
    app.settings.ImageFilename = root + "/gone/paper.jpg";
    const QString path = saved(app);
    for (const char *f : {"a.png", "c.png", "d.png"})
        ASSERT_TRUE(QFile::remove(root + "/photos/" + f));

    TAppState back;
    TProjectReport report;
    ASSERT_TRUE(LoadProject(back, path, &report, nullptr));
    ASSERT_EQ(back.pictures.Count(), 1);
    EXPECT_EQ(back.pictures[0]->filename, root + "/photos/b.png");
    const QStringList expected = {root + "/gone/paper.jpg", root + "/photos/a.png", root + "/photos/c.png",
                                  root + "/photos/d.png"};
    // The background comes first, then the missing pictures in layout order, each by its full
    // stored path.
    EXPECT_EQ(report.missing, expected);
    // The setting keeps the stored path.
    EXPECT_EQ(back.settings.ImageFilename, root + "/gone/paper.jpg");

    // One missing file is named by its file name. Several are counted, with each full path on its
    // own line. An empty list gives empty text.
    EXPECT_EQ(MissingFilesText({root + "/photos/a.png"}), QStringLiteral("Could not find the file a.png"));
    EXPECT_EQ(MissingFilesText(expected.mid(1)),
              QStringLiteral("3 files could not be found:\n") + expected.mid(1).join('\n'));
    EXPECT_EQ(MissingFilesText({}), QString());
}

// A project of pictures from a zip archive, a web address, an FTP address
// and the file system: what can be had is copied and laid out, the report
// names only what is really missing, with why where there is more to say.
TEST_F(ProjectTest, PicturesFromArchivesAndTheWebAreCopied)
{
    testutil::THttpsServer server;
    QString why;
    // The test is skipped, with the reason, rather than failed when the local server cannot start.
    if (!server.Start(&why))
        GTEST_SKIP() << why.toStdString();
    server.TrustByDefault();
    // Downloads and archive members are copied into root/cache. The folder is reset before the
    // assertions, so a failing one does not leave it set.
    SetSourceCacheFolder(root + "/cache");
    server.Answer("/web.png", {200, testutil::PictureBytes("png", 40, 30), 0, 0, false});

    const QString zip = root + "/album.zip";
    ASSERT_TRUE(testutil::WriteZip(zip, {{testutil::TZipMember::File, "in/two.jpg", testutil::PictureBytes("jpg", 20, 10), {}}}));
    const QString plain = picture(root + "/photos", "plain.png");
    const QString web = server.Url("/web.png").toString();
    // Six stored pictures: a member absent from the archive, a member present, a served picture,
    // an address the server has no answer for, an FTP address, and a plain file.
    const QStringList stored = {zip + "/in/one.jpg", zip + "/in/two.jpg", web, server.Url("/gone.png").toString(),
                                "ftp://example.org/pic.jpg", plain};
    const QString path = root + "/mixed.kvl";
    {
        RawProject p(path);
        p.df.WriteData("", "CurrentPidl", EncodeFolderItem(root));
        // Only names and CurrentPidl are written, with no per-picture lists.
        p.names(stored);
    }
    TProjectLoadOptions options;
    // The window's listing is not asked for copied pictures.
    options.isPathInFileList = [](const QString &) { return false; };
    TAppState back;
    TProjectReport report;
    QString error;
    // LoadProject runs on a worker thread, and result() waits for it.
    const bool loaded = QtConcurrent::run([&] { return LoadProject(back, path, &report, &error, options); }).result();
    SetSourceCacheFolder(QString());
    ASSERT_TRUE(loaded) << error.toStdString();

    EXPECT_EQ(report.missing, QStringList({stored[0], stored[3], stored[4]}));
    EXPECT_TRUE(report.reasons.value(stored[4]).contains("FTP addresses are not supported"));
    EXPECT_TRUE(report.reasons.value(stored[0]).contains("not in the archive"));
    EXPECT_TRUE(report.reasons.value(stored[3]).contains("404"));
    ASSERT_EQ(back.pictures.Count(), 3);
    const QSize sizes[] = {{20, 10}, {40, 30}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        const PPictureRec r = back.pictures[i];
        SCOPED_TRACE(r->sourcefilepath.toStdString());
        // The kept pictures stay in stored order with the missing ones dropped: 0 is stored[1], 1
        // is stored[2], and 2 is stored[5].
        EXPECT_EQ(r->sourcefilepath, stored[i == 0 ? 1 : i == 1 ? 2 : 5]);
        if (i < 2) {
            // Copied pictures are read from the cache, with dimensions taken from the bytes served
            // or packed.
            EXPECT_TRUE(r->filename.startsWith(root + "/cache/")) << r->filename.toStdString();
            EXPECT_EQ(QSize(r->width, r->height), sizes[i]);
            EXPECT_GT(r->filesize, 0);
        } else {
            EXPECT_EQ(r->filename, plain);
        }
    }
}

TEST_F(ProjectTest, ScrambledProjectIsRead)
{
    const QString pic = picture(root, "s.png");
    const QString path = root + "/scrambled.kvl";
    {
        TDataFile df(path);
        // Written with DataFileKey; LoadProject is not told the key.
        df.SetCodeKey(DataFileKey);
        df.WriteInteger("", "KvlVersion", 2);
        df.WriteInteger("", "Columns", 5);
        df.WriteStrings("Files", "Filenames", {pic});
        df.WriteStrings("Files", "Texts", QStringList(6, QString()));
        for (const char *ident : {"nCols", "nRows", "Rotateset"})
            df.WriteData("Files", ident, QByteArray(4, '\0'));
        for (const char *ident : {"Zoom", "Hpan", "Vpan"})
            df.WriteData("Files", ident, QByteArray(8, '\0'));
    }
    TAppState back;
    ASSERT_TRUE(LoadProject(back, path, nullptr, nullptr));
    EXPECT_EQ(back.settings.Columns, 5);
    ASSERT_EQ(back.pictures.Count(), 1);
}

TEST_F(ProjectTest, UnreadableFilesLeaveTheStateUntouched)
{
    const QString pic = picture(root, "keep.png");
    const QString valid = root + "/valid.kvl";
    {
        TAppState app;
        app.pictures.Add(pic);
        ASSERT_TRUE(SaveProject(app, valid, nullptr));
    }
    QFile f(valid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();

    struct Case {
        const char *what;
        QByteArray content;  // empty with `file` false: no file at all
        bool file;
        const char *message;
    } cases[] = {
        {"no such file", {}, false, "does not exist"},
        {"a folder", {}, true, "is not a project file"},
        {"text file", QByteArray("just some text, no data file. ").repeated(4), true,
         "Invalid file format."},
        {"damaged header in the middle", good.left(84) + QByteArray(80, 'x') + good.mid(84), true,
         "Invalid file format."},
        {"too many pictures", {}, true, "at most"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = root + "/case.kvl";
        QFile::remove(path);
        // Clears the folder left by the "a folder" case.
        QDir(path).removeRecursively();
        if (QByteArray(c.what) == "a folder") {
            QDir().mkpath(path);
        } else if (QByteArray(c.what) == "too many pictures") {
            TDataFile df(path);
            // MaxProjectPictures + 1 newline-ended lines, one more name than allowed.
            df.WriteData("Files", "Filenames", QByteArray(MaxProjectPictures + 1, '\n'));
        } else if (c.file) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }

        TAppState app;
        app.pictures.Add(pic)->zoomfactor = 2.0;
        app.settings.Columns = 7;
        app.currentdir = QStringLiteral("/kept");
        app.currentPresetName = QStringLiteral("Mine");
        TProjectReport report;
        // The value 42 is a marker: a failed load must not write to the report.
        report.version = 42;
        QString error;
        EXPECT_FALSE(LoadProject(app, path, &report, &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
        EXPECT_EQ(app.pictures.Count(), 1);
        EXPECT_EQ(app.pictures[0]->zoomfactor, 2.0);
        EXPECT_EQ(app.settings.Columns, 7);
        EXPECT_EQ(app.currentdir, QStringLiteral("/kept"));
        EXPECT_EQ(app.currentPresetName, QStringLiteral("Mine"));
        EXPECT_EQ(report.version, 42);
        // Opening never creates a file.
        EXPECT_EQ(QFile::exists(path), c.file);
    }
}

TEST_F(ProjectTest, SavingReplacesTheWholeFileOrNothing)
{
    const QString pic = picture(root, "p.png");
    const QString path = root + "/replace.kvl";
    {
        TDataFile old(path);
        // An entry in a section the project never uses; it must be gone after the save.
        old.WriteString("Stale", "Entry", "from an earlier file");
    }
    // Owner-only permissions, which are expected to survive the replacement.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TAppState app;
    app.pictures.Add(pic);
    ASSERT_TRUE(SaveProject(app, path, nullptr));
    {
        TDataFile df(path);
        QStringList sections;
        df.GetSectionNames(sections);
        EXPECT_EQ(sections, QStringList({"", "Files"}));
        EXPECT_EQ(df.ReadInteger("", "KvlVersion", 0), 2);
    }
    EXPECT_EQ(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(QDir(root).entryList(QDir::Files), QStringList({"p.png", "replace.kvl"}));

    QString error;
    EXPECT_FALSE(SaveProject(app, root + "/no/such/folder/x.kvl", &error));
    EXPECT_FALSE(error.isEmpty());
    // A name containing LF cannot be stored as one line in Filenames, so this save is refused.
    app.pictures.Add(root + "/bad\nname.png");
    EXPECT_FALSE(SaveProject(app, path, &error));
    EXPECT_TRUE(error.contains("line break"));
    TAppState back;
    ASSERT_TRUE(LoadProject(back, path, nullptr, nullptr));
    EXPECT_EQ(back.pictures.Count(), 1);  // the earlier save stands
}

}  // namespace
