#include "engine/layoutsettings.h"
#include <gtest/gtest.h>

TEST(LayoutSettings, CaptionPlacementFromTheTwoFlags)
{
    struct Case {
        bool alignToCell, insidePicture;
        TCaptionPlacement placement;
    };
    const Case cases[] = {
        {true, false, cpCellBorder},
        {false, false, cpPictureBorder},
        {false, true, cpInsidePicture},
        // Not offered by the dialog, but a hand-edited preset may hold it: the caption is
        // drawn inside the picture, so that is what the dialog must show.
        {true, true, cpInsidePicture},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignToCell << c.insidePicture);
        EXPECT_EQ(TLayoutSettings::PlacementOf(c.alignToCell, c.insidePicture), c.placement);
    }
}

TEST(LayoutSettings, SettingAPlacementLeavesTheOtherCaptionAlone)
{
    for (TCaptionPlacement p : {cpCellBorder, cpPictureBorder, cpInsidePicture}) {
        SCOPED_TRACE(int(p));
        TLayoutSettings s;
        s.AlignToCellF = true;
        s.InsidePictureF = true;
        s.setHeaderPlacement(p);
        EXPECT_EQ(s.headerPlacement(), p);
        EXPECT_EQ(s.AlignToCellH, p == cpCellBorder);
        EXPECT_EQ(s.InsidePictureH, p == cpInsidePicture);
        EXPECT_TRUE(s.AlignToCellF);
        EXPECT_TRUE(s.InsidePictureF);

        s.setFooterPlacement(p);
        EXPECT_EQ(s.footerPlacement(), p);
        EXPECT_EQ(s.headerPlacement(), p);
    }
}
