// Modules loaded on first use: found, checked and used through the loader,
// and refused with a message when missing, damaged or of another version.
#include "platform/lazylib.h"
#include "platform/modules/jp2api.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct TBytes {
    std::vector<unsigned char> data;
};

bool Append(void *user, const void *data, size_t length)
{
    auto *b = static_cast<TBytes *>(user);
    b->data.insert(b->data.end(), static_cast<const unsigned char *>(data),
                   static_cast<const unsigned char *>(data) + length);
    return true;
}

int64_t ReadBytes(void *user, int64_t offset, void *buffer, int64_t length)
{
    const auto *b = static_cast<const TBytes *>(user);
    if (offset < 0 || offset >= int64_t(b->data.size()))
        return 0;
    const int64_t n = std::min<int64_t>(length, int64_t(b->data.size()) - offset);
    std::memcpy(buffer, b->data.data() + offset, size_t(n));
    return n;
}

}  // namespace

TEST(LazyModule, LoadsFromTheBuildFolderAndRoundTripsAPicture)
{
    TLazyModule module("sc_jp2", "sc_jp2_module", kScJp2Version, sizeof(ScJp2Api), "the JPEG 2000 module");
    QString error;
    const ScJp2Api *api = module.Get<ScJp2Api>(&error);
    ASSERT_NE(api, nullptr) << error.toStdString();
    EXPECT_EQ(api->header.version, kScJp2Version);
    // The same table on every later call.
    EXPECT_EQ(module.Get<ScJp2Api>(), api);

    // 64 x 48 red and blue halves, encoded and read back at half size.
    const int w = 64, h = 48;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = x < w / 2 ? 220 : 10;
            p[2] = x < w / 2 ? 10 : 220;
        }
    TBytes file;
    const ScSink sink{&file, Append};
    ScMessage message{};
    ASSERT_TRUE(api->encode(rgb.data(), w, h, w * 3, false, 1, &sink, &message)) << message.text;
    const ScReader reader{&file, int64_t(file.data.size()), ReadBytes};
    void *session = api->open(&reader, false, 1);
    ASSERT_NE(session, nullptr);
    ScJp2Image img{};
    api->info(session, &img);
    EXPECT_EQ(img.x1 - img.x0, w);
    EXPECT_EQ(img.y1 - img.y0, h);
    EXPECT_EQ(img.components, 3u);
    ASSERT_TRUE(api->decode(session, 1, &img));
    ASSERT_EQ(img.comps[0].width, uint32_t(w / 2));
    ASSERT_NE(img.comps[0].data, nullptr);
    EXPECT_GT(img.comps[0].data[2], 180);                         // red on the left
    EXPECT_GT(img.comps[2].data[img.comps[2].width - 2], 180);    // blue on the right
    api->close(session);

    // Data that is no JPEG 2000 gives no session.
    TBytes junk{std::vector<unsigned char>(100, 0x5A)};
    const ScReader bad{&junk, 100, ReadBytes};
    EXPECT_EQ(api->open(&bad, false, 1), nullptr);
}

TEST(LazyModule, RefusesWhatCannotBeUsed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString built = QFileInfo(QDir(SC_BINARY_DIR).filePath("sc_heif.so")).absoluteFilePath();
    ASSERT_TRUE(QFile::exists(built));
    auto folder = [&](const char *name) {
        const QString f = dir.filePath(QLatin1String(name));
        QDir().mkpath(f);
        return f;
    };
    // A text file under the module's name.
    const QString damaged = folder("damaged");
    {
        QFile f(QDir(damaged).filePath("sc_jp2.so"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library\n");
    }
    // Another module under its name: it loads, but has no table of this name.
    const QString other = folder("other");
    ASSERT_TRUE(QFile::copy(built, QDir(other).filePath("sc_jp2.so")));

    struct TCase {
        const char *what;
        QString folder;
        unsigned version;
        QString message;  // a regular expression
    };
    const TCase cases[] = {
        {"missing", folder("empty"), kScJp2Version,
         QStringLiteral("^the JPEG 2000 module is missing \\(sc_jp2\\.so\\)$")},
        {"damaged file", damaged, kScJp2Version, QStringLiteral("^the JPEG 2000 module cannot be loaded \\(.*sc_jp2\\.so.*\\)$")},
        {"no table", other, kScJp2Version, QStringLiteral("^the JPEG 2000 module is damaged \\(.*/other/sc_jp2\\.so\\)$")},
        {"other version", SC_BINARY_DIR, kScJp2Version + 1,
         QStringLiteral("^the JPEG 2000 module belongs to another version of the program \\(.*sc_jp2\\.so\\)$")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TLazyModule module("sc_jp2", "sc_jp2_module", c.version, sizeof(ScJp2Api), "the JPEG 2000 module");
        module.SetFolder(c.folder);
        QString error;
        EXPECT_EQ(module.Table(&error), nullptr);
        EXPECT_TRUE(QRegularExpression(c.message).match(error).hasMatch()) << error.toStdString();
        // Asked again, the same answer without another attempt.
        QString again;
        EXPECT_EQ(module.Table(&again), nullptr);
        EXPECT_EQ(again, error);
    }
}

TEST(LazyModule, FolderFromTheEnvironmentReplacesTheUsualOnes)
{
    const QStringList usual = ModuleFolders();
    ASSERT_FALSE(usual.isEmpty());
    // The test program runs from inside the build folder, which is searched.
    EXPECT_TRUE(usual.contains(QDir(SC_BINARY_DIR).absolutePath())) << usual.join(' ').toStdString();
    qputenv("SHEETCRAFTER_MODULE_DIR", "/nowhere/modules");
    EXPECT_EQ(ModuleFolders(), QStringList{QStringLiteral("/nowhere/modules")});
    qunsetenv("SHEETCRAFTER_MODULE_DIR");
}
