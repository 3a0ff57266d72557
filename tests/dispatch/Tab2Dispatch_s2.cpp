// Tab 2's client: the same dispatcher without the transfer top-up (116).
#include "dispatch/Catalogue.h"
#include "dispatch/DispatchFixture.h"

namespace dispatchtest {
namespace {

class Tab2DispatchTest : public DispatchTest {};

TEST_F(Tab2DispatchTest, EveryListedCommandButTheTopUpReachesItsHandler) {
    for (const CatalogueRow& row : kCatalogue) {
        deliver(row.command, std::vector<int8_t>{});
        if (row.command == 116) {
            EXPECT_EQ(Controller::gI().handledCount, 0);
            continue;
        }
        ASSERT_EQ(Controller::gI().handledCount, 1) << row.command;
        EXPECT_STREQ(Controller::gI().handled[0], row.handler);
    }
    EXPECT_EQ(Controller::firstTable()[116], nullptr);
}

TEST_F(Tab2DispatchTest, ResourceStepFiveIsIgnored) {
    // In tab 1 this truncated bundle stops the handler; here the step is not read at all, and
    // a following step is handled as usual.
    deliver(-74, Payload().b(5).t("x").i(100));
    deliver(-74, Payload().b(1).s(3));
    EXPECT_EQ(Controller::resourceTotal, 3);
}

}  // namespace
}  // namespace dispatchtest
