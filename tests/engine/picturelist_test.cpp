#include "engine/cellcache.h"
#include "engine/picturelist.h"
#include <gtest/gtest.h>

TEST(PictureList, BlankRecordHasInitialValues)
{
    TPictureRecList list;
    PPictureRec r = list.Add(QString(), true);
    EXPECT_TRUE(r->isBlank());
    EXPECT_EQ(r->nrows, 1);
    EXPECT_EQ(r->ncols, 1);
    EXPECT_EQ(r->rotateset, -1);
    EXPECT_DOUBLE_EQ(r->zoomfactor, 1.0);
    EXPECT_EQ(list.Count(), 1);
}
