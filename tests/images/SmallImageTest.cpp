/*
 * Checks when pictures are requested from the server, which copy is drawn, and what survives in
 * the record store. The usual path is a draw or lookup that misses and sends a request, a reply
 * handed in by the fixture, and a second draw or lookup that must succeed without asking again.
 * Request counts run on through a test, so each expected number includes the earlier requests
 * unless the recorder was cleared.
 */
#include "images/ImageFixture.h"

namespace imagetest {
namespace {

class SmallImageTest : public ImageTest {};

constexpr int kUnpackaged = 700;  // neither packaged nor received

TEST_F(SmallImageTest, AnIdDrawnInManyFramesIsRequestedOnceAndDrawsNothingUntilItsReply) {
    for (int frameNo = 0; frameNo < 30; ++frameNo) {
        clear();
        SmallImage::drawSmallImage(*g, kUnpackaged, 50, 50, 0, mGraphics::TOP | mGraphics::LEFT);
        EXPECT_EQ(litPixels(), 0);
    }
    // Asserted rather than expected, because the next line indexes the first recorded request. Its
    // payload is the id as four bytes: 700 is 0x02BC.
    ASSERT_EQ(sentOf(-67), 1);
    EXPECT_EQ(main.sent[0].payload, "00 00 02 BC");

    deliver(-67, withArray(Payload().i(kUnpackaged), resourceBytes("server/x1/icon/5.png")));
    clear();
    SmallImage::drawSmallImage(*g, kUnpackaged, 50, 50, 0, mGraphics::TOP | mGraphics::LEFT);
    const auto lit = litBox(frame());
    EXPECT_EQ(lit.x0, 50);
    // The zoom 1 icon is 24 pixels wide, so this width shows that the reply's picture is being
    // drawn.
    EXPECT_EQ(lit.width(), 24);
    EXPECT_EQ(sentOf(-67), 1);
}

// After a version message, zoom 3 and up draw the kept picture again; zoom 1 asks again.
TEST_F(SmallImageTest, AVersionMessageMakesZoomOneAskAgainButNotZoomThree) {
    struct Case {
        int zoom;
        int requestsAfter;
    };
    for (const Case c : {Case{3, 1}, Case{1, 2}}) {
        SCOPED_TRACE(c.zoom);
        // Both cases run in one fixture, so the caches and the recorder are emptied by hand;
        // otherwise the picture received at zoom 3 and its request would leak into the zoom 1
        // case.
        resetPictures();
        main.sent.clear();
        reopen(c.zoom);
        SmallImage::drawSmallImage(*g, kUnpackaged, 10, 10, 0, 0);
        deliver(-67, withArray(Payload().i(kUnpackaged),
                               resourceBytes("server/x" + std::to_string(c.zoom) + "/icon/9.png")));
        // The message holds a 16-bit count and then one version byte per id, so a count of 1000
        // covers id 700.
        Payload versions = Payload().s(1000);
        for (int k = 0; k < 1000; ++k) versions.b(1);
        deliver(-77, versions);
        EXPECT_EQ(SmallImage::maxSmall, 1000);
        clear();
        SmallImage::drawSmallImage(*g, kUnpackaged, 10, 10, 0, 0);  // the first draw after loads
        SmallImage::drawSmallImage(*g, kUnpackaged, 10, 10, 0, 0);
        // The total includes the request made before the version message. Zoom 3 stays at 1 and
        // has lit pixels; zoom 1 reaches 2, since two more draws add a single request, and stays
        // dark because that request is never answered.
        EXPECT_EQ(sentOf(-67), c.requestsAfter);
        EXPECT_EQ(litPixels() > 0, c.zoom == 3);
    }
}

TEST_F(SmallImageTest, AnEntryWiderThan255IsDrawnFromItsOwnPicture) {
    // Entry 1 lies in sheet 0; entry 2 claims a width of 256.
    Payload table = Payload().s(3);
    // Each row is a byte for the sheet followed by four shorts, the last two being width and
    // height. Entry 0 only fills the first index, so that the entries under test are 1 and 2.
    table.b(0).s(0).s(0).s(16).s(16);
    table.b(0).s(0).s(0).s(16).s(16);
    table.b(0).s(0).s(0).s(256).s(16);
    ASSERT_TRUE(SmallImage::readImage(table.bytes));
    SmallImage::loadBigRMS();
    ASSERT_TRUE(SmallImage::imgbig[0]);
    // The picture for entry 2 is supplied before the draw, which is why no request is expected at
    // the end.
    SmallImage::onIcon(2, resourceBytes("server/x1/icon/5.png"));

    SmallImage::drawSmallImage(*g, 1, 0, 0, 0, 0);
    SmallImage::drawSmallImage(*g, 2, 100, 0, 0, 0);
    const auto px = frame();
    EXPECT_EQ(litBox(std::vector<uint32_t>(px)).empty(), false);
    // The sheet's cell is 16 wide; the individual picture is the 24-pixel icon.
    const auto sheetPart = boxOf(
        px, [](uint32_t c) { return c != 0; }, 0, 0, 50, 50);
    // The search starts at x 90, ten pixels before the draw position, so a picture placed too far
    // left would show up as a wrong x0.
    const auto ownPart = boxOf(
        px, [](uint32_t c) { return c != 0; }, 90, 0, 200, 50);
    // This is an upper bound because the lit part of a cell may be narrower than the cell.
    EXPECT_LE(sheetPart.width(), 16);
    EXPECT_EQ(ownPart.x0, 100);
    EXPECT_EQ(ownPart.width(), 24);
    EXPECT_EQ(sentOf(-67), 0);
}

TEST_F(SmallImageTest, TheFrameDrawSkipsThePlaceholderAndTakesStackedFrames) {
    SmallImage::drawSmallImage(*g, kUnpackaged, 0, 0, 0, 12, 12, 0, 0);
    EXPECT_EQ(sentOf(-67), 1);
    EXPECT_EQ(litPixels(), 0);
    SmallImage::onIcon(kUnpackaged, resourceBytes("server/x1/icon/5.png"));
    // The argument after the id selects the frame. With frames 12 pixels high stacked downwards,
    // frame 1 starts at row 12 of the picture.
    SmallImage::drawSmallImage(*g, kUnpackaged, 1, 0, 0, 12, 12, 0, 0);
    const auto lit = litBox(frame());
    EXPECT_EQ(lit.width(), 12);
    EXPECT_EQ(lit.height(), 12);
}

TEST_F(SmallImageTest, ANamedPictureIsAskedForOnFirstUseAndEvery200Uses) {
    ImgByName::getImagePath("banner");
    EXPECT_EQ(sentOf(66), 1);
    // The first call already counted as use 1, so this loop makes uses 2 to 200 and the call after
    // it is use 201.
    for (int use = 2; use <= 200; ++use) ImgByName::getImagePath("banner");
    EXPECT_EQ(sentOf(66), 1);
    ImgByName::getImagePath("banner");  // 200 uses after the first
    EXPECT_EQ(sentOf(66), 2);

    // The reply is kept in the table and in the record store, which a later run reads.
    Payload reply = Payload().t("banner").b(3);
    deliver(66, withArray(reply, resourceBytes("server/x1/image/banner.png")));
    EXPECT_TRUE(ImgByName::getImagePath("banner").img);
    EXPECT_EQ(ImgByName::getImagePath("banner").nFrame, 3);
    EXPECT_TRUE(Rms::RMSExists("1ImgByName_banner"));
    // Emptying the table in memory leaves the record store as the source. The unchanged request
    // count below shows that the lookup did not go back to the server.
    ImgByName::hashImagePath.clear();
    const MainImage& again = ImgByName::getImagePath("banner");
    EXPECT_TRUE(again.img);
    EXPECT_EQ(again.nFrame, 3);
    EXPECT_EQ(sentOf(66), 2);
}

TEST_F(SmallImageTest, OldNamedPicturesLeaveTheTable) {
    ImgByName::Table table;
    // The lookup returns a reference into the table, so lowering the count ages the stored entry.
    // It ends up 181 behind, one more than 3 * 60, while "b" stays fresh.
    ImgByName::getImagePath("a", table).count -= 3 * 60 + 1;
    ImgByName::getImagePath("b", table);
    ImgByName::checkDelHash(table, 3, false);
    EXPECT_EQ(table.count("a"), 0u);
    EXPECT_EQ(table.count("b"), 1u);
    // With the flag set, even the fresh entry goes.
    ImgByName::checkDelHash(table, 3, true);
    EXPECT_TRUE(table.empty());
}

TEST_F(SmallImageTest, ImageSourceListsAreStoredAndTheRequestCarriesNoIds) {
    deliver(-111, Payload().s(2).t("hero").b(3).t("ui").b(1));
    ASSERT_EQ(ImageSource::vSource.size(), 2u);
    // Both lists are emptied so that whatever checkRMS puts into vRms must come from the stored
    // records.
    ImageSource::vSource.clear();
    ImageSource::vRms.clear();
    ImageSource::checkRMS();
    ASSERT_EQ(ImageSource::vRms.size(), 2u);
    EXPECT_EQ(ImageSource::vRms[1].ID, "ui");
    EXPECT_EQ(ImageSource::vRms[0].version, 3);
    ASSERT_EQ(sentOf(-111), 1);
    // The payload is a 16-bit zero even though two entries are stored.
    EXPECT_EQ(main.sent.back().payload, "00 00");
}

}  // namespace
}  // namespace imagetest
