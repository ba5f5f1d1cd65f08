// The preview decoder on the process's shared decode pool: its queued work
// outlives it there, and must neither decode for a pass nor reach a decoder
// that is gone.
#include "common/testutil.h"
#include "layout/previewbox.h"
#include "platform/decodepool.h"
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct QueuedWorkCase {
    const char *what;
    bool reset;  // a Reset, then the same requests asked for again
};

TEST(PreviewDecoder, QueuedWorkOfAnEarlierPassOrAGoneDecoderNeverDecodes)
{
    const QueuedWorkCase cases[] = {
        {"decoder destroyed while its work is queued", false},
        {"reset while work is queued, then asked for again", true},
    };
    const int workers = SharedDecodePool().maxThreadCount();
    for (const QueuedWorkCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TPictureRec> recs(size_t(workers) * 3);
        auto decodes = std::make_shared<std::atomic<int>>(0);
        auto released = std::make_shared<std::atomic<bool>>(false);
        auto decoder = std::make_unique<TPreviewDecoder>();
        // Every worker is held inside a decode, so the rest stays queued.
        decoder->decodeFunction = [decodes, released](const TCellRequest &) {
            ++*decodes;
            while (!released->load())
                QThread::msleep(1);
            return TDecodedPicture();
        };
        auto askAll = [&] {
            decoder->BeginPass();
            for (TPictureRec &r : recs) {
                TCellRequest req;
                req.rec = &r;
                req.path = QStringLiteral("/nowhere.jpg");
                req.widthHint = req.heightHint = 10;
                decoder->Get(req);
            }
        };
        askAll();
        ASSERT_TRUE(testutil::waitUntil([&] { return decodes->load() == workers; }));
        // The held decodes end a little later, from another thread: the
        // decoder's going waits for them.
        std::thread releaser([released] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            *released = true;
        });
        int expected = workers;
        if (c.reset) {
            decoder->Reset();
            askAll();  // each picture queued anew; the old work is stale
            expected += int(recs.size());
        } else {
            decoder.reset();
        }
        releaser.join();
        if (decoder)
            decoder->WaitForIdle();
        SharedDecodePool().waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(decodes->load(), expected);
        if (decoder) {
            ASSERT_TRUE(testutil::waitUntil([&] {
                QCoreApplication::processEvents();
                return decoder->Pending() == 0;
            }));
            EXPECT_EQ(decoder->decodesStarted.load(), expected);
        }
    }
}

}  // namespace
