/*
 * Shows the welfare window over the running game: tabs of reward cards, a gift-code tab, or a
 * single card list when panelId is 1. Open resets the state, makes the panel the current screen
 * and asks the server for data; OnPayload, OnCardUpdate and OnGiftCodeList take the answers, pass
 * them to Deza1WelfareUI and refresh an existing instance. Card data is also kept in two static
 * stores, which are updated even while the panel is closed. Claiming only sends a request: a
 * card's status changes when the server's update arrives. InitLayout sets the rectangles that
 * painting and hit tests share.
 */
#include "services/PhucLoiPanel.h"

#include <algorithm>
#include <limits>

#include "app/GameCanvas.h"
#include "app/mSystem.h"
#include "gfx/SmallImage.h"
#include "gfx/mFont.h"
#include "gfx/mGraphics.h"
#include "net/ItemTemplates.h"
#include "net/Service.h"
#include "services/ServiceDraw.h"
#include "world/Char.h"
#include "world/GameScr.h"

namespace KV_CLIENT_NS {
namespace {

// The row heights serve both the scroll setup and the painting, so a tap lands on the row drawn
// there. The 72 pixel card box leaves a 5 pixel gap.
constexpr int kCardH = 77;
constexpr int kCodeRowH = 29;

bool inside(int px, int py, int rx, int ry, int rw, int rh) {
    return px >= rx && px < rx + rw && py >= ry && py < ry + rh;
}

// Overwrites the first card with the same id. An unknown id or a null tab changes nothing; cards
// are never added here.
void replaceCard(LevelGiftTabModel* tab, const LevelGiftCardModel& card) {
    if (!tab) return;
    for (LevelGiftCardModel& c : tab->cards)
        if (c.id == card.id) {
            c = card;
            return;
        }
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

PhucLoiPanel::PhucLoiPanel() {
    left = std::make_unique<Command>("Đóng", this, 1, std::any{});
    center = std::make_unique<Command>("Nhận", this, 2, std::any{});
    right = std::make_unique<Command>("Tải lại", this, 3, std::any{});
}

PhucLoiPanel::~PhucLoiPanel() {
    // currentTField would otherwise be left pointing at a destroyed field.
    if (giftInput && TField::currentTField == giftInput.get()) TField::currentTField = nullptr;
}

void PhucLoiPanel::resetState() {
    // Must come before instance.reset(), or the canvas would keep a pointer to a destroyed screen.
    if (instance && GameCanvas::currentScreen == instance.get()) GameCanvas::currentScreen = nullptr;
    instance.reset();
    giftCodes.clear();
    giftCodesLoaded = false;
    LevelGiftDataStore::Current.reset();
    NapDauDataStore::Current.reset();
}

bool PhucLoiPanel::isOpen() const {
    return GameCanvas::currentScreen == this;
}

// Deza1WelfareUI gets the first chance; when it accepts, this panel is not touched. Otherwise the
// single instance is reused, with any id but 1 treated as 0, and shows the loading text until
// OnPayload fills payload.
void PhucLoiPanel::Open(int requestedPanelId) {
    if (Deza1WelfareUI::TryOpen(requestedPanelId)) return;
    if (!instance) instance = std::make_unique<PhucLoiPanel>();
    PhucLoiPanel& p = *instance;
    p.panelId = requestedPanelId == 1 ? 1 : 0;
    p.payload.reset();
    p.selectedTab = p.panelId == 1 ? 3 : 0;
    p.selectedCard = 0;
    p.pendingCardId = -1;
    giftCodes.clear();
    giftCodesLoaded = false;
    p.InitLayout();
    // Made current before the request because OnPayload skips a panel that is not open.
    p.switchToMe();
    Service::gI().requestLevelGiftPanel(static_cast<int8_t>(p.panelId));
}

void PhucLoiPanel::InitLayout() {
    w = std::min(GameCanvas::w - 12, 460);
    h = std::min(GameCanvas::h - 18, 320);
    x = (GameCanvas::w - w) / 2;
    y = (GameCanvas::h - h) / 2;
    // Panel 0 needs 22 more pixels for its tab bar. On an 800 x 600 canvas h is 320, so listH is
    // 222 for panel 0 and 244 for panel 1.
    const int top = panelId == 1 ? 61 : 83;
    listY = y + top;
    listH = std::max(28, h - top - 15);
    const int cy = GameCanvas::h - mScreen::cmdH - 2;
    left->x = x + 10, left->y = cy;
    center->x = x + w / 2 - 34, center->y = cy;
    right->x = x + w - 78, right->y = cy;
    if (!giftInput) {
        giftInput = std::make_unique<TField>();
        giftInput->setIputType(TField::INPUT_TYPE_ANY);
        giftInput->setMaxTextLenght(64);
        giftInput->name = "Nhập Giftcode...";
        giftInput->parentScr = this;
    }
    giftInput->x = x + 12, giftInput->y = listY + 2, giftInput->width = w - 110, giftInput->height = 29;
    giftInput->setFocus(false);
    ResetList();
    ResetCodeList();
}

// Null without a payload. The pointer comes from payload, so it must not be kept past an OnPayload
// call, which replaces it.
const LevelGiftTabModel* PhucLoiPanel::currentTab() const {
    return payload ? payload->GetTab(selectedTab) : nullptr;
}

int PhucLoiPanel::cardCount() const {
    const LevelGiftTabModel* t = currentTab();
    return t ? static_cast<int>(t->cards.size()) : 0;
}

void PhucLoiPanel::ResetList() {
    cardScroll.clear();
    const int n = cardCount();
    cardScroll.setStyle(n, kCardH, x + 10, listY, w - 20, listH, true, 1);
    // The empty case is separate because clamp needs its upper bound to be at least the lower.
    // Selection 5 with 3 cards left becomes 2.
    selectedCard = n == 0 ? 0 : std::clamp(selectedCard, 0, n - 1);
}

// The list starts 41 pixels down to clear the input row; PaintGiftCodes uses the same offset and
// height, and both must change together.
void PhucLoiPanel::ResetCodeList() {
    codeScroll.clear();
    codeScroll.setStyle(static_cast<int>(giftCodes.size()), kCodeRowH, x + 12, listY + 41, w - 24,
                        std::max(20, listH - 45), true, 1);
}

// Deza1WelfareUI and the store are served first, because the payload is moved into the panel
// afterwards. They are updated even when this panel is closed or shows the other id.
void PhucLoiPanel::OnPayload(int panelId, std::optional<LevelGiftPayload> payload) {
    if (!payload || !payload->tabs) return;
    Deza1WelfareUI::OnPayload(panelId, *payload);
    (panelId == 1 ? NapDauDataStore::Current : LevelGiftDataStore::Current) = *payload;
    if (!instance || !instance->isOpen() || instance->panelId != panelId) return;
    PhucLoiPanel& p = *instance;
    // The server's tab choice counts only for the first payload after Open, so a reload leaves the
    // player on the current tab.
    const bool hadPayload = p.payload.has_value();
    p.payload = std::move(payload);
    if (panelId == 0 && !hadPayload && p.payload->selectedTab >= 0 && p.payload->selectedTab <= 3)
        p.selectedTab = p.payload->selectedTab;
    p.ResetList();
}

void PhucLoiPanel::OnCardUpdate(int panelId, int tabType, std::optional<LevelGiftCardModel> card) {
    if (!card) return;
    Deza1WelfareUI::OnCardUpdate(panelId, tabType, *card);
    if (panelId == 1) {
        if (NapDauDataStore::Current) replaceCard(NapDauDataStore::Current->GetTab(3), *card);
    } else if (LevelGiftDataStore::Current) {
        replaceCard(LevelGiftDataStore::Current->GetTab(tabType), *card);
    }
    if (!instance || !instance->isOpen() || instance->panelId != panelId) return;
    PhucLoiPanel& p = *instance;
    // The server has answered for this card, so it may be claimed again without waiting for the
    // guard time.
    if (p.pendingCardId == card->id) p.pendingCardId = -1;
    if (p.payload) replaceCard(p.payload->GetTab(tabType), *card);
}

void PhucLoiPanel::OnGiftCodeList(std::vector<WelfareGiftCodeEntry> entries) {
    giftCodes = std::move(entries);
    giftCodesLoaded = true;
    Deza1WelfareUI::OnGiftCodeList(giftCodes);
    if (instance) instance->ResetCodeList();
}

std::string PhucLoiPanel::describeRewards(const std::vector<std::pair<int32_t, int32_t>>& rewards) {
    std::string out;
    for (size_t k = 0; k < rewards.size() && k < 3; ++k) {
        const auto [id, quantity] = rewards[k];
        // The range test comes before the cast: 70000 would wrap to 4464 and name another item.
        // Without a template the id itself is printed, as in "#70000 x2".
        const ItemTemplate* t =
            id >= std::numeric_limits<int16_t>::min() && id <= std::numeric_limits<int16_t>::max()
                ? ItemTemplates::get(static_cast<int16_t>(id))
                : nullptr;
        if (!out.empty()) out += ", ";
        out += (t ? t->name : "#" + std::to_string(id)) + " x" + std::to_string(quantity);
    }
    return out;
}

void PhucLoiPanel::OnGiftCodeRedeemed(const std::string& rewardDescription,
                                      const std::vector<RedeemedItem>& /*rewards*/) {
    Deza1WelfareUI::OnGiftCodeRedeemed(rewardDescription);
    if (instance && instance->giftInput) instance->giftInput->setText("");
    GameCanvas::startOKDlg(rewardDescription.empty() ? "Đổi Giftcode thành công"
                                                     : "Đã nhận: " + rewardDescription);
    Service::gI().requestPanelGiftCodeList();
}

// Ignores an unknown tab and the current one, so tapping the open gift tab does not ask again.
// Card tabs need no request, since they read the payload already held; the gift list is fetched on
// each entry.
void PhucLoiPanel::SelectTab(int tab) {
    if (tab < 0 || tab >= static_cast<int>(Tabs.size()) || tab == selectedTab) return;
    selectedTab = tab;
    selectedCard = 0;
    if (giftInput) giftInput->setFocus(false);
    ResetList();
    if (tab == kGiftTab) {
        giftCodesLoaded = false;
        Service::gI().requestPanelGiftCodeList();
    }
}

// Only status 1 can be claimed. After a request the same card is blocked for kClaimGuardMs or
// until OnCardUpdate answers, so a double tap sends one request; claiming another card moves the
// guard to that one.
void PhucLoiPanel::ClaimSelectedCard() {
    const LevelGiftTabModel* tab = currentTab();
    if (!tab || selectedCard < 0 || selectedCard >= static_cast<int>(tab->cards.size())) return;
    const LevelGiftCardModel& card = tab->cards[static_cast<size_t>(selectedCard)];
    if (card.status != 1) return;
    const int64_t now = mSystem::currentTimeMillis();
    if (pendingCardId == card.id && now - pendingSince < kClaimGuardMs) return;
    pendingCardId = card.id;
    pendingSince = now;
    Service::gI().requestLevelGift(static_cast<int8_t>(panelId), static_cast<int8_t>(selectedTab), card.id);
}

void PhucLoiPanel::RedeemCode() {
    if (!giftInput) return;
    // "  ABC " is sent as "ABC", and blanks alone count as empty. The field keeps its text until
    // OnGiftCodeRedeemed clears it, so a mistyped code can be corrected.
    const std::string code = trim(giftInput->getText());
    if (code.empty()) {
        GameCanvas::startOKDlg("Vui lòng nhập Giftcode");
        return;
    }
    giftInput->setFocus(false);
    Service::gI().redeemPanelGiftCode(code);
}

void PhucLoiPanel::Close() {
    if (giftInput) giftInput->setFocus(false);
    GameScr::gI().switchToMe();
}

void PhucLoiPanel::perform(int idAction, std::any /*p*/) {
    switch (idAction) {
        case 1:
            Close();
            break;
        case 2:
            if (onGiftTab())
                RedeemCode();
            else
                ClaimSelectedCard();
            break;
        case 3:
            if (onGiftTab()) {
                giftCodesLoaded = false;
                Service::gI().requestPanelGiftCodeList();
            } else {
                Service::gI().requestLevelGiftPanel(static_cast<int8_t>(panelId));
            }
            break;
        default:
            break;
    }
}

void PhucLoiPanel::updateKey() {
    if (!giftInput) InitLayout();
    if (GameCanvas::isPointerJustRelease) {
        const int px = GameCanvas::px, py = GameCanvas::py;
        if (inside(px, py, x + w - 28, y + 3, 25, 25)) {
            // Clearing the flag marks the tap as used, so later checks in this frame do not act on
            // it too.
            GameCanvas::isPointerJustRelease = false;
            Close();
            return;
        }
        if (panelId == 0 && inside(px, py, x + 8, y + 34, w - 16, 23)) {
            GameCanvas::isPointerJustRelease = false;
            const int tw = std::max(1, (w - 16) / 5);
            // With w = 460 a tab is 88 wide and the strip 444, so the last 4 pixels divide to 5
            // and min brings them back to tab 4.
            SelectTab(std::min(4, (px - x - 8) / tw));
        } else if (onGiftTab()) {
            if (inside(px, py, x + w - 90, listY + 2, 77, 29)) {
                GameCanvas::isPointerJustRelease = false;
                RedeemCode();
            } else {
                // A tap outside the field drops its focus. The flag stays set so that the code
                // list below can still take the tap.
                giftInput->setFocus(
                    inside(px, py, giftInput->x, giftInput->y, giftInput->width, giftInput->height));
            }
        }
    }
    if (!onGiftTab()) {
        const ScrollResult r = cardScroll.updateKey();
        const int n = cardCount();
        if (r.isFinish && r.selected >= 0 && r.selected < n) {
            selectedCard = r.selected;
            // x + w - 99 is the left edge of the button drawn by PaintCard; a tap further left
            // only selects.
            if (GameCanvas::px >= x + w - 99) ClaimSelectedCard();
        }
        if (n > 0) {
            if (GameCanvas::keyPressed[8]) {
                GameCanvas::keyPressed[8] = false;
                selectedCard = (selectedCard + 1) % n;
            } else if (GameCanvas::keyPressed[2]) {
                GameCanvas::keyPressed[2] = false;
                // Adding n keeps the result from going negative: with 3 cards, up from 0 gives 2.
                selectedCard = (selectedCard - 1 + n) % n;
            }
        } else {
            // With no cards the modulo would divide by zero; the keys are still consumed.
            GameCanvas::keyPressed[2] = GameCanvas::keyPressed[8] = false;
        }
    } else {
        const ScrollResult r = codeScroll.updateKey();
        if (r.isFinish && r.selected >= 0 && r.selected < static_cast<int>(giftCodes.size())) {
            const WelfareGiftCodeEntry& e = giftCodes[static_cast<size_t>(r.selected)];
            if (!e.used && e.remainSeconds > 0) giftInput->setText(e.code);
        }
    }
    mScreen::updateKey();
}

void PhucLoiPanel::keyPress(int keyCode) {
    // While the field has focus, keys go to it and not to the base screen; 13 and 10 are Enter.
    if (onGiftTab() && giftInput && giftInput->isFocused()) {
        if (keyCode == 13 || keyCode == 10)
            RedeemCode();
        else
            giftInput->keyPressed(keyCode);
        return;
    }
    mScreen::keyPress(keyCode);
}

void PhucLoiPanel::update() {
    GameScr::gI().update();
    if (!onGiftTab()) {
        cardScroll.updatecm();
    } else {
        if (giftInput) giftInput->update();
        codeScroll.updatecm();
    }
}

void PhucLoiPanel::paint(mGraphics& g) {
    using servicedraw::box;
    GameScr::gI().paint(g);
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    box(g, x, y, w, h, 0x683B1B, 8);
    box(g, x + 2, y + 2, w - 4, h - 4, 0xF3E1BE, 7);
    box(g, x + 2, y + 2, w - 4, 27, 0xB45E20, 6);
    const mFont& bold = *mFont::tahoma_7b_dark;
    bold.drawString(g, panelId == 1 ? "NẠP ĐẦU" : "PHÚC LỢI", x + w / 2, y + 10, mFont::CENTER);
    bold.drawString(g, "X", x + w - 16, y + 9, mFont::CENTER);
    if (panelId == 0) {
        // Same width as in updateKey, so taps match; each box is 2 pixels narrower to leave a gap.
        const int tw = (w - 16) / 5;
        for (int i = 0; i < 5; ++i) {
            box(g, x + 8 + i * tw, y + 34, tw - 2, 23, i == selectedTab ? 0xF2B960 : 0xD5BA93, 3);
            bold.drawString(g, Tabs[static_cast<size_t>(i)], x + 8 + i * tw + (tw - 2) / 2, y + 40,
                            mFont::CENTER);
        }
    }
    if (onGiftTab())
        PaintGiftCodes(g);
    else
        PaintCards(g);
    // PaintCards and PaintGiftCodes clip to their lists, which would cut off what is painted next.
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    mScreen::paint(g);
}

void PhucLoiPanel::PaintCards(mGraphics& g) {
    const mFont& bold = *mFont::tahoma_7b_dark;
    if (!payload) {
        bold.drawString(g, "Đang tải dữ liệu từ máy chủ...", x + w / 2, listY + 18, mFont::CENTER);
        return;
    }
    if (selectedTab == 0)
        bold.drawString(g, "Sức mạnh: " + servicedraw::grouped(Char::myCharz().cPower), x + 13, listY - 18,
                        mFont::LEFT);
    else if (selectedTab == 3)
        bold.drawString(g, "Tổng nạp: " + servicedraw::grouped(payload->currentRecharge), x + 13, listY - 18,
                        mFont::LEFT);
    const LevelGiftTabModel* tab = currentTab();
    if (!tab || tab->cards.empty()) {
        bold.drawString(g, "Chưa có dữ liệu phúc lợi", x + w / 2, listY + 18, mFont::CENTER);
        return;
    }
    g.setClip(x + 10, listY, w - 20, listH);
    const int offset = cardScroll.cmy;
    for (size_t i = 0; i < tab->cards.size(); ++i) {
        const int cy = listY + kCardH * static_cast<int>(i) - offset;
        // Skips cards wholly outside the list. With cmy = 100, card 0 ends 23 pixels above listY
        // and is skipped, while card 1 starts 23 above and is drawn, cut by the clip.
        if (cy + kCardH < listY || cy > listY + listH) continue;
        PaintCard(g, tab->cards[i], cy, static_cast<int>(i) == selectedCard);
    }
}

void PhucLoiPanel::PaintCard(mGraphics& g, const LevelGiftCardModel& card, int cy, bool selected) {
    using servicedraw::box;
    const mFont& bold = *mFont::tahoma_7b_dark;
    box(g, x + 12, cy + 2, w - 24, 72, selected ? 0xBA8550 : 0xD3B48D, 5);
    box(g, x + 14, cy + 4, w - 28, 68, 0xFFF3D8, 4);
    const std::string title = card.title.empty() ? "Mốc " + std::to_string(card.id) : card.title;
    bold.drawString(g, servicedraw::shorten(title, w - 140, bold), x + 20, cy + 9, mFont::LEFT);
    if (selectedTab == 2)
        bold.drawString(g, "Giá: " + servicedraw::grouped(card.cost), x + 20, cy + 28, mFont::LEFT);
    else if (card.requiredPower > 0)
        bold.drawString(g, "Mốc: " + servicedraw::grouped(card.requiredPower), x + 20, cy + 28, mFont::LEFT);
    for (size_t n = 0; n < card.rewards.size() && n < 3; ++n) {
        const LevelGiftRewardModel& r = card.rewards[n];
        const int k = static_cast<int>(n);
        if (const ItemTemplate* t = ItemTemplates::get(r.templateId))
            SmallImage::drawSmallImage(g, t->iconID, x + 30 + 74 * k, cy + 56, 0,
                                       mGraphics::HCENTER | mGraphics::VCENTER);
        bold.drawString(g, "x" + std::to_string(r.quantity), x + 43 + 74 * k, cy + 53, mFont::LEFT);
    }
    box(g, x + w - 99, cy + 20, 77, 29, card.status == 1 ? 0xECA34A : 0xA9A098, 5);
    // Status 2 is finished, 1 is ready, anything else is out of reach. Tab 2 sells its cards, so
    // it says bought and buy instead of received and receive.
    const char* caption = card.status == 2   ? (selectedTab == 2 ? "Đã mua" : "Đã nhận")
                          : card.status == 1 ? (selectedTab == 2 ? "Mua" : "Nhận")
                                             : "Chưa đạt";
    bold.drawString(g, caption, x + w - 60, cy + 29, mFont::CENTER);
}

void PhucLoiPanel::PaintGiftCodes(mGraphics& g) {
    using servicedraw::box;
    const mFont& bold = *mFont::tahoma_7b_dark;
    if (giftInput) giftInput->paint(g);
    // The field's own painting may have changed the clip, and the button needs the whole canvas.
    g.reset();
    g.setClip(0, 0, GameCanvas::w, GameCanvas::h);
    box(g, x + w - 90, listY + 2, 77, 29, 0xECA34A, 4);
    bold.drawString(g, "Đổi mã", x + w - 51, listY + 11, mFont::CENTER);
    if (!giftCodesLoaded) {
        bold.drawString(g, "Đang tải danh sách...", x + 14, listY + 46, mFont::LEFT);
        return;
    }
    const int top = listY + 41, height = std::max(20, listH - 45);
    g.setClip(x + 12, top, w - 24, height);
    for (size_t i = 0; i < giftCodes.size(); ++i) {
        const int ry = top + kCodeRowH * static_cast<int>(i) - codeScroll.cmy;
        if (ry + kCodeRowH < top || ry > top + height) continue;
        const WelfareGiftCodeEntry& e = giftCodes[i];
        box(g, x + 12, ry, w - 24, 27, i % 2 == 1 ? 0xF0DDC2 : 0xE7CFAB, 3);
        bold.drawString(g, servicedraw::shorten(e.code, w - 122, bold), x + 19, ry + 8, mFont::LEFT);
        // Used is tested first, so a code that is both used and expired reads as used.
        const char* state = e.used ? "Đã dùng" : e.remainSeconds > 0 ? "Chọn" : "Hết hạn";
        bold.drawString(g, state, x + w - 30, ry + 8, mFont::RIGHT);
    }
}

}  // namespace KV_CLIENT_NS
