#pragma once
// Character creation: the name, the planet (gender) and the hair style.
#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IActionListener.h"
#include "app/TField.h"
#include "app/mScreen.h"

namespace KV_CLIENT_NS {

class CreateCharScr : public mScreen, public IActionListener {
  public:
    CreateCharScr();
    ~CreateCharScr() override;

    static inline std::unique_ptr<TField> tAddName;
    static inline int indexGender = 0, indexHair = 0;
    // Per gender, the head ids of the hair styles offered.
    static inline std::array<std::array<int, 3>, 3> hairID{{{64, 30, 31}, {9, 29, 32}, {6, 27, 28}}};
    static inline std::array<std::array<int, 3>, 3> hairIDOld{{{64, 30, 31}, {9, 29, 32}, {6, 27, 28}}};
    // The clothes of a new character per gender (the server's characters.json gives the same).
    static inline std::array<int, 3> defaultBody{57, 59, 61}, defaultLeg{58, 60, 62};
    static inline bool isCreateChar = false;

    std::vector<Command> cmdGender, cmdHair;
    std::unique_ptr<Command> cmdOK, cmdBack;

    void switchToMe() override;
    void keyPress(int keyCode) override;
    void update() override;
    void updateKey() override;
    void paint(mGraphics& g) override;
    void perform(int idAction, std::any p) override;

    // The check message for a name, or nothing when it may be sent.
    static std::optional<std::string> checkName(const std::string& name);
    static void resetState();

  private:
    static constexpr int kBoxW = 340;
    void layout();
};

}  // namespace KV_CLIENT_NS
