// Presets: the preset list, applying, storing and removing presets, and
// finding a moved background picture again.
#include "storage/datafile.h"
#include "storage/layoutrecord.h"
#include "storage/presets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class PresetsTest : public ::testing::Test {
protected:
    // The temporary directory and its contents are removed when the fixture is destroyed, so no
    // test sees a preset file left by another.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("data/Orvelan/Sheetcrafter"));
    QString presetFile = folder + QStringLiteral("/presets.dat");
    TAppState app;

    // Returns the raw bytes of the user's preset file, or an empty array when the file cannot be
    // opened. Tests compare these bytes before and after calls that must leave the file as it was.
    QByteArray bytes() const
    {
        QFile f(presetFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A preset file as an installation ships it.
    QString shippedFile(const QString &name, const QStringList &presets, bool scrambled = false)
    {
        const QString path = dir.filePath(name);
        TDataFile f(path);
        // With scrambled set, the file is written with DataFileKey, so LoadPresetList has to
        // detect the key itself when it copies the file.
        if (scrambled)
            f.SetCodeKey(QByteArray(DataFileKey));
        TLayoutSettings s;
        for (const QString &p : presets) {
            // Columns is derived from the name's length so each preset can be told apart after
            // applying. "Grid" has 4 characters, and 4 % 15 + 1 = 5, which the scrambled-file test
            // expects back.
            s.Columns = int(p.size() % 15) + 1;
            WriteLayoutRecord(f, p, s);
        }
        return path;
    }
};

TEST_F(PresetsTest, FirstRunWithoutAnyPresetFile)
{
    // The only candidate does not exist, so an empty user file is expected to be created in
    // folder, listing nothing but the unnamed preset.
    LoadPresetList(app, folder, {dir.filePath(QStringLiteral("missing/presets.dat"))});
    EXPECT_EQ(app.presetFileName, presetFile);
    EXPECT_EQ(app.presetNames, QStringList{QStringLiteral("<None>")});
    EXPECT_TRUE(QFileInfo::exists(presetFile));

    app.settings.Columns = 9;
    app.settings.TextCF3.clear();
    ApplyPreset(app, QStringLiteral("<None>"));
    // Applying "<None>" while it holds no stored values gives the factory layout and overwrites
    // the two changes made just above.
    EXPECT_TRUE(app.settings == TLayoutSettings());
    EXPECT_EQ(app.currentPresetName, QStringLiteral("<None>"));
}

TEST_F(PresetsTest, ShippedPresetsAreCopiedOnceAndNeverOverwritten)
{
    const QString first = shippedFile(QStringLiteral("first.dat"), {QStringLiteral("Zeta"), QStringLiteral("alpha")});
    // The first candidate is missing and is passed over, and the second one is copied. The list
    // puts "<None>" first and then sorts the names without regard to case, so "alpha" comes before
    // "Zeta".
    LoadPresetList(app, folder, {dir.filePath(QStringLiteral("nothing.dat")), first});
    EXPECT_EQ(app.presetNames,
              (QStringList{QStringLiteral("<None>"), QStringLiteral("alpha"), QStringLiteral("Zeta")}));

    // The user's own file wins over what a later installation ships.
    StorePreset(app, QStringLiteral("Mine"));
    const QString second = shippedFile(QStringLiteral("second.dat"), {QStringLiteral("Other")});
    // A fresh state, so nothing kept from the first load can make the check pass.
    TAppState again;
    // presetFile exists by now, so the second shipped file is not copied. "Other" is absent, and
    // "Mine", stored earlier, survives.
    LoadPresetList(again, folder, {second});
    EXPECT_EQ(again.presetNames, (QStringList{QStringLiteral("<None>"), QStringLiteral("alpha"),
                                              QStringLiteral("Mine"), QStringLiteral("Zeta")}));
}

TEST_F(PresetsTest, StoreApplyAndRemove)
{
    // Even with an empty candidate list, the user file can be stored into.
    LoadPresetList(app, folder, {});
    app.settings.PageMode = pmDimension;
    app.settings.TextPF2 = QStringLiteral("\\P");
    StorePreset(app, QStringLiteral("Photos 4x6"));
    // Resets to the factory layout, so "Contact" differs from the factory values only in what is
    // set next.
    app.settings = TLayoutSettings();
    app.settings.Columns = 4;
    StorePreset(app, QStringLiteral("Contact"));
    EXPECT_EQ(app.presetNames, (QStringList{QStringLiteral("<None>"), QStringLiteral("Contact"),
                                            QStringLiteral("Photos 4x6")}));

    // Storing one preset again leaves the other one's values alone.
    app.settings.Columns = 5;
    // The same name in other case replaces "Contact" instead of adding a fourth entry. The list
    // below keeps the spelling "Contact".
    StorePreset(app, QStringLiteral("CONTACT"));
    EXPECT_EQ(app.presetNames.size(), 3) << "names differing in case are one preset";

    ApplyPreset(app, QStringLiteral("photos 4X6"));
    EXPECT_EQ(app.settings.PageMode, pmDimension);
    EXPECT_EQ(app.settings.TextPF2, QStringLiteral("\\P"));
    // "Photos 4x6" was stored from factory values apart from the two fields set, so Columns reads
    // back as the factory value 2.
    EXPECT_EQ(app.settings.Columns, 2);
    ApplyPreset(app, QStringLiteral("Contact"));
    EXPECT_EQ(app.settings.Columns, 5);
    // PageMode comes from the factory layout that "Contact" was stored from, not from the "Photos
    // 4x6" applied just before. Applying therefore replaces every setting rather than merging.
    EXPECT_EQ(app.settings.PageMode, pmColumnsRows);

    RemovePreset(app, QStringLiteral("contact"));
    EXPECT_EQ(app.presetNames, (QStringList{QStringLiteral("<None>"), QStringLiteral("Photos 4x6")}));
    // Reloading from disk shows that the removal reached the file, not only the in-memory list.
    TAppState reloaded;
    LoadPresetList(reloaded, folder, {});
    EXPECT_EQ(reloaded.presetNames, app.presetNames);
    ApplyPreset(app, QStringLiteral("Contact"));
    EXPECT_TRUE(app.settings == TLayoutSettings()) << "a removed preset gives the factory layout";

    // Removing the unnamed preset resets it but keeps it in the list.
    app.settings.Rows = 7;
    // Rows 7 is stored under "<None>". Removing it then resets it to the factory layout, so
    // applying gives Rows 3.
    StorePreset(app, QStringLiteral("<None>"));
    RemovePreset(app, QStringLiteral("<None>"));
    EXPECT_TRUE(app.presetNames.contains(QStringLiteral("<None>")));
    ApplyPreset(app, QStringLiteral("<None>"));
    EXPECT_EQ(app.settings.Rows, 3);
}

TEST_F(PresetsTest, RefusedNamesAndDamagedFilesChangeNothing)
{
    LoadPresetList(app, folder, {});
    StorePreset(app, QStringLiteral("Keep"));
    const QByteArray before = bytes();
    const QStringList names = app.presetNames;
    // Each pair holds a refused name and a text its error message must contain. 37 characters is
    // one more than the 36 the message names. A name the file's 8-bit names cannot hold is
    // refused, and the message quotes the name.
    const std::pair<QString, const char *> refused[] = {
        {QString(37, u'x'), "36"},
        // Stored as "????", it would overwrite the preset "Папа".
        {QStringLiteral("Мама"), "Мама"},
    };
    for (const auto &[name, inMessage] : refused) {
        SCOPED_TRACE(name.toStdString());
        try {
            StorePreset(app, name);
            FAIL() << "the name was stored";
        } catch (const EDataFileError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(inMessage))) << e.what();
        }
    }
    // A refused store writes nothing and leaves the list as it was.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(app.presetNames, names);

    // A preset file that is not a data file at all.
    {
        QFile f(presetFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is replaced with bytes that are not a data file.
        f.write(QByteArray(300, '\x07'));
    }
    app.settings.Columns = 6;
    // Each of the four operations throws the format error, and none of them changes the settings,
    // the list or the file's bytes.
    EXPECT_THROW(LoadPresetList(app, folder, {}), EDataFileFormatError);
    EXPECT_THROW(ApplyPreset(app, QStringLiteral("Keep")), EDataFileFormatError);
    EXPECT_THROW(StorePreset(app, QStringLiteral("Keep")), EDataFileFormatError);
    EXPECT_THROW(RemovePreset(app, QStringLiteral("Keep")), EDataFileFormatError);
    EXPECT_EQ(app.settings.Columns, 6);
    EXPECT_EQ(app.presetNames, names);
    EXPECT_EQ(bytes(), QByteArray(300, '\x07'));
}

TEST_F(PresetsTest, ScrambledPresetFileStaysScrambled)
{
    // The shipped file is scrambled. Copying keeps it scrambled, so later writes have to use the
    // same key.
    const QString shipped = shippedFile(QStringLiteral("shipped.dat"), {QStringLiteral("Grid")}, true);
    LoadPresetList(app, folder, {shipped});
    EXPECT_EQ(app.presetNames, (QStringList{QStringLiteral("<None>"), QStringLiteral("Grid")}));
    ApplyPreset(app, QStringLiteral("Grid"));
    EXPECT_EQ(app.settings.Columns, 5);

    StorePreset(app, QStringLiteral("New"));
    RemovePreset(app, QStringLiteral("Grid"));
    // Opened without a key, the file fails to read, so the new entry was written with the key too.
    TDataFile plain(presetFile);
    EXPECT_THROW(plain.SectionCount(), EDataFileFormatError) << "new entries were stored unscrambled";
    // With key detection the file reads. After "Grid" is removed, only "New" remains.
    auto detected = TDataFile::OpenWithKeyDetection(presetFile);
    QStringList sections;
    detected->GetSectionNames(sections);
    EXPECT_EQ(sections, QStringList{QStringLiteral("New")});
}

TEST_F(PresetsTest, WizardModeWinsOverThePresetsMode)
{
    LoadPresetList(app, folder, {});
    app.settings.PageMode = pmDimension;
    StorePreset(app, QStringLiteral("Fixed"));
    // The mode passed as the third argument replaces the pmDimension stored in the preset.
    ApplyPreset(app, QStringLiteral("Fixed"), pmFullsize);
    EXPECT_EQ(app.settings.PageMode, pmFullsize);
}

TEST_F(PresetsTest, MovedBackgroundIsFoundAgain)
{
    // LocateImageFile looks beside presetFile and in programDir, so both folders must exist.
    QDir().mkpath(folder);
    const QString programDir = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(programDir);
    auto touch = [](const QString &path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    };
    const QString real = touch(dir.filePath(QStringLiteral("real.jpg")));
    const QString nearPresets = touch(folder + QStringLiteral("/beside.jpg"));
    const QString nearProgram = touch(programDir + QStringLiteral("/logo.png"));
    // A folder named like the stored picture must not count as found.
    QDir().mkpath(folder + QStringLiteral("/folder.jpg"));  // a folder is no picture

    struct Case {
        const char *name;
        QString stored;
        bool found;
        QString after;
    };
    // Each case gives the stored path, whether it is found, and the path afterwards. When found,
    // the path is replaced by the place where a file of that name exists; otherwise it is left as
    // stored. The backslash path still yields "beside.jpg" and is found beside presetFile.
    const Case cases[] = {
        {"empty", QString(), false, QString()},
        {"still there", real, true, real},
        {"moved beside the reference", QStringLiteral("/gone/beside.jpg"), true, nearPresets},
        {"written on Windows", QStringLiteral("C:\\Users\\ana\\beside.jpg"), true, nearPresets},
        {"beside the program", QStringLiteral("/gone/logo.png"), true, nearProgram},
        {"nowhere", QStringLiteral("/gone/none.jpg"), false, QStringLiteral("/gone/none.jpg")},
        {"only a folder of that name", QStringLiteral("/gone/folder.jpg"), false, QStringLiteral("/gone/folder.jpg")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString name = c.stored;
        EXPECT_EQ(LocateImageFile(presetFile, name, programDir), c.found);
        EXPECT_EQ(name, c.after);
    }

    // Applying a preset corrects the setting to the new place.
    LoadPresetList(app, folder, {});
    // This folder does not exist; only the file name matches beside.jpg next to the preset file.
    app.settings.ImageFilename = QStringLiteral("/old/place/beside.jpg");
    StorePreset(app, QStringLiteral("Background"));
    app.settings.ImageFilename.clear();
    ApplyPreset(app, QStringLiteral("Background"));
    // ApplyPreset runs the same search, so the applied setting holds the file's new place.
    EXPECT_EQ(app.settings.ImageFilename, nearPresets);
}

}  // namespace

// A preset file damaged behind its first presets: those stay usable, the one
// the damage falls into and any behind it are refused naming the damage, and
// the file is only replaced (and then kept beside) when the user saves.
TEST_F(PresetsTest, DamagedFileKeepsThePresetsBeforeTheDamage)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file size after each preset is written, which is where that preset's entries end.
    // ends[0] is therefore where Beta's first entry begins.
    qint64 ends[3] = {};
    {
        TDataFile f(presetFile);
        TLayoutSettings s;
        const char *names[] = {"Alpha", "Beta", "Gamma"};
        for (int i = 0; i < 3; ++i) {
            s.Columns = i + 2;
            WriteLayoutRecord(f, QString::fromLatin1(names[i]), s);
            ends[i] = QFileInfo(presetFile).size();
        }
    }
    const QByteArray whole = bytes();
    // The count field of the second entry of Beta.
    const qint64 betaSecond = ends[0] + TDataFile::HeaderSize
                              + qFromLittleEndian<qint32>(whole.constData() + ends[0] + 76);
    // Returns a copy of the intact file with the data length of Beta's second entry changed by
    // delta. Its data then seems to run past the end, or to end early so the next header is read
    // from the wrong place.
    auto withCount = [&](qint32 delta) {
        QByteArray b = whole;
        const qint32 count = qFromLittleEndian<qint32>(b.constData() + betaSecond + 76);
        qToLittleEndian(count + delta, b.data() + betaSecond + 76);
        return b;
    };
    struct Case {
        const char *what;
        QByteArray content;
        QStringList usable;
        QStringList refused;
    } cases[] = {
        {"cut inside the last preset's data", whole.left(whole.size() - 3), {"Alpha", "Beta"}, {"Gamma"}},
        {"cut inside a header", whole.left(ends[1] + 20), {"Alpha"}, {"Beta", "Gamma"}},
        {"count past the end", withCount(1 << 20), {"Alpha"}, {"Beta", "Gamma"}},
        {"count made smaller", withCount(-1), {"Alpha"}, {"Beta", "Gamma"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(presetFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.content);
        }
        // Removes the copy kept by the previous case, so the check below sees only this case's
        // copy.
        QFile::remove(presetFile + QStringLiteral(".damaged"));
        TAppState state;
        // LoadPresetList returns a description of the damage. It is empty for a sound file, as
        // checked after the save.
        const QString damage = LoadPresetList(state, folder, {});
        EXPECT_TRUE(damage.contains(QLatin1String("damaged"))) << damage.toStdString();
        EXPECT_EQ(state.presetNames, QStringList{QStringLiteral("<None>")} + c.usable);
        for (const QString &name : c.usable) {
            ApplyPreset(state, name);
            // Alpha was stored with Columns 2 and Beta with 3 (i + 2).
            EXPECT_EQ(state.settings.Columns, name == QLatin1String("Alpha") ? 2 : 3);
        }
        // A marker value: a refused apply must leave it in place.
        state.settings.Columns = 9;
        for (const QString &name : c.refused) {
            try {
                ApplyPreset(state, name);
                ADD_FAILURE() << name.toStdString() << " was applied";
            } catch (const EDataFileError &e) {
                // The refusal carries the same text the load returned.
                EXPECT_EQ(e.message(), damage);
            }
            EXPECT_EQ(state.settings.Columns, 9);
        }
        // The program's own store of the unnamed preset leaves the file be.
        StorePreset(state, QStringLiteral("<None>"));
        EXPECT_EQ(bytes(), c.content);
        // The user's save keeps the damaged file and goes on from its sound part.
        StorePreset(state, QStringLiteral("Delta"));
        QFile kept(presetFile + QStringLiteral(".damaged"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.content);
        TAppState after;
        // After the save the file reads back without damage. It holds the sound presets plus
        // "Delta", sorted as the list is.
        EXPECT_TRUE(LoadPresetList(after, folder, {}).isEmpty());
        QStringList expected = QStringList{QStringLiteral("<None>")} + c.usable;
        expected << QStringLiteral("Delta");
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(after.presetNames, expected);
    }
}
