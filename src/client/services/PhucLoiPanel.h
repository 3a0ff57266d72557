#pragma once
// The welfare panel drawn over the map. Panel 0 ("PHÚC LỢI") has five tabs: power milestones,
// online time, offers, top-up milestones and gift codes; panel 1 ("NẠP ĐẦU") shows the top-up
// milestones only. Cards come from the server as JSON; a claim is guarded for 5 s or until the
// server's card update arrives.
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "app/Scroll.h"
#include "app/TField.h"
#include "app/mScreen.h"
#include "services/WelfareModels.h"

namespace KV_CLIENT_NS {

// The last payload of each panel, kept for the process.
struct LevelGiftDataStore {
    static inline std::optional<LevelGiftPayload> Current;
};
struct NapDauDataStore {
    static inline std::optional<LevelGiftPayload> Current;
};

// Hooks of an alternative welfare window and of the mail window; neither exists in this client.
struct Deza1WelfareUI {
    static bool TryOpen(int /*panelId*/) { return false; }
    static void OnPayload(int /*panelId*/, const LevelGiftPayload& /*payload*/) {}
    static void OnCardUpdate(int /*panelId*/, int /*tabType*/, const LevelGiftCardModel& /*card*/) {}
    static void OnGiftCodeList(const std::vector<WelfareGiftCodeEntry>& /*entries*/) {}
    static void OnGiftCodeRedeemed(const std::string& /*description*/) {}
};
struct Deza1EmailUI {
    static void OnPayload(const EmailPanelPayload& /*payload*/) {}
};

// One reward of a redeemed gift code, for a template the client knows.
struct RedeemedItem {
    int16_t templateId = 0;
    int32_t quantity = 0;
};

class PhucLoiPanel : public mScreen, public IActionListener {
  public:
    static constexpr int kGiftTab = 4;
    static constexpr int64_t kClaimGuardMs = 5000;
    static inline const std::array<const char*, 5> Tabs{"Sức mạnh", "Online", "Ưu đãi", "Nạp mốc",
                                                        "Giftcode"};

    static inline std::unique_ptr<PhucLoiPanel> instance;
    static inline std::vector<WelfareGiftCodeEntry> giftCodes;
    static inline bool giftCodesLoaded = false;

    int panelId = 0;
    std::optional<LevelGiftPayload> payload;
    int selectedTab = 0;
    int selectedCard = 0;
    int pendingCardId = -1;
    int64_t pendingSince = 0;
    int x = 0, y = 0, w = 0, h = 0, listY = 0, listH = 0;
    Scroll cardScroll, codeScroll;
    std::unique_ptr<TField> giftInput;

    PhucLoiPanel();
    ~PhucLoiPanel() override;

    static void Open(int requestedPanelId);
    static void resetState();  // tests: drop the panel, the stores and the code list

    // Server entries.
    static void OnPayload(int panelId, std::optional<LevelGiftPayload> payload);
    static void OnCardUpdate(int panelId, int tabType, std::optional<LevelGiftCardModel> card);
    static void OnGiftCodeList(std::vector<WelfareGiftCodeEntry> entries);
    static void OnGiftCodeRedeemed(const std::string& rewardDescription,
                                   const std::vector<RedeemedItem>& rewards);
    // The dialog text of a redeem result: the first three rewards, named by their templates.
    static std::string describeRewards(const std::vector<std::pair<int32_t, int32_t>>& rewards);

    bool isOpen() const;
    bool onGiftTab() const { return panelId == 0 && selectedTab == kGiftTab; }
    void InitLayout();
    void ResetList();
    void ResetCodeList();
    void SelectTab(int tab);
    void ClaimSelectedCard();
    void RedeemCode();
    void Close();
    const LevelGiftTabModel* currentTab() const;
    int cardCount() const;

    void update() override;
    void updateKey() override;
    void keyPress(int keyCode) override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

  private:
    void PaintCards(mGraphics& g);
    void PaintCard(mGraphics& g, const LevelGiftCardModel& card, int cy, bool selected);
    void PaintGiftCodes(mGraphics& g);
};

}  // namespace KV_CLIENT_NS
