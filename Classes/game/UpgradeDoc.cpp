/*
 * Builds a row of colour columns, each a button with its texts and icons under a coin price, and
 * carries out a purchase when an affordable one is clicked. The constructor creates the nodes,
 * fills the texts and then places the coins, because that placing needs the text widths. The tick
 * refreshes the shades when the live coin count differs from the last one seen, then lets the held
 * button drive the balloon. A purchase changes the shared GameData counters, rewrites the texts
 * and, between waves, records the result in the store.
 */
#include "game/UpgradeDoc.h"

#include <cassert>

#include "bridge/SoundManager.h"
#include "game/InfoBalloon.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

constexpr const char* kBodyImage = "texture/dice/body.png";
constexpr const char* kPressedImage = "texture/ui/dice_s.png";
constexpr const char* kEdgeImage = "texture/dice/edge.png";

// Column layout: six 150-wide slots spread over a 1060-wide span that starts 91 from the left.
constexpr float kSlotWidth = 150;
constexpr float kSpanWidth = 1060;
constexpr float kSpanLeft = 91;

constexpr float kDocBgY = 25;
constexpr float kDocBgScaleY = 0.9f;
constexpr eng::Color3 kCoinBgColour{243, 243, 243};
constexpr float kCoinBgHalfHeight = 8.75f;  // pixel scale: a 35-unit strip
constexpr float kCoinWidth = 30;
constexpr float kCoinDx = 17.5f;
constexpr float kCoinGap = 5;
constexpr float kTextSize = 30;
constexpr float kLevelDy = 40;
constexpr float kStatDy = -44;
constexpr float kTextDx = -13;
constexpr float kIconDx = -37;
constexpr float kIconScale = 2.0f / 3.0f;
constexpr eng::Vec2 kBalloonRest{-500, 260};
constexpr float kBalloonFade = 0.1f;

// The part, shade and icon depths order the children inside one button, while kBalloonDepth orders
// the children of the panel itself, so the two values of 3 do not compete.
constexpr int kPartDepth = 2;
constexpr int kShadeDepth = 3;
constexpr int kIconDepth = 4;
constexpr int kBalloonDepth = 3;
constexpr float kFlashGlobalOrder = 5;

constexpr float kFadeInTime = 0.5f;
constexpr float kShadeTime = 0.3f;
constexpr int kShadeOpacity = 100;
constexpr float kFlashTime = 0.3f;
constexpr float kFlashScale = 1.5f;
constexpr float kPopTime = 0.15f;
constexpr float kPopScale = 1.2f;

GameData* game() { return GameData::getInstance(); }

eng::Label* makeText(const std::string& text) {
    auto* label = eng::create<eng::Label>(text, TransUtils::kFont, kTextSize);
    label->setTint(eng::kBlack);
    return label;
}

}  // namespace

// The order matters: the renew calls use nodes that the generate calls create, renewCoinPartPos
// measures the labels renewLabel has just filled, and spawnAction walks the finished set of parts.
// shownCoin is taken first, so update() does not repeat the shade refresh until the coins change.
UpgradeDoc::UpgradeDoc() : visibleSize(eng::Director::get().visibleSize()) {
    shownCoin = game()->coin->getNum();
    generateDocBg();
    generateCoinBg();
    generateCoinPart();
    generateColorBtn();
    generateInfoBalloon();
    renewLabel();
    renewCoinPartPos();
    renewBtnEnabled();
    spawnAction();
}

// The width left over by the slots is split into equal gaps, one more than there are columns. With
// six columns the gap is (1060 - 900) / 7, about 22.9, so column 0 is centred at 22.9 + 75 + 91,
// about 188.9, and column 5 at about 1053.1.
float UpgradeDoc::columnX(int c) {
    const float gap = (kSpanWidth - TransUtils::kColorCount * kSlotWidth) / (TransUtils::kColorCount + 1);
    return gap * static_cast<float>(c + 1) + kSlotWidth * static_cast<float>(c) + kSlotWidth / 2 + kSpanLeft;
}

// For a value text of 3 this gives "-3%" for ice, "3%" for death, "x3" for speed and plain "3" for
// the other colours.
std::string UpgradeDoc::elementText(int c) {
    const std::string value = TransUtils::NumCovertDotString(TransUtils::upgradeElementFromType(c));
    switch (c) {
        case TransUtils::kColorIce:
            return "-" + value + "%";
        case TransUtils::kColorDeath:
            return value + "%";
        case TransUtils::kColorSpeed:
            return "x" + value;
        default:
            return value;
    }
}

// ---------------------------------------------------------------- building

void UpgradeDoc::generateDocBg() {
    docBg = eng::create<eng::Sprite>("texture/bg/doc.png");
    docBg->setAnchor({0.5f, 0.0f});
    docBg->setScale(1.0f, kDocBgScaleY);
    docBg->setPosition(visibleSize.width / 2, kDocBgY);
    addChild(docBg);
}

void UpgradeDoc::generateCoinBg() {
    coinBg = eng::create<eng::Sprite>("texture/share/pixel.png");
    coinBg->setTint(kCoinBgColour);
    coinBg->setScale(kSpanWidth / 4, kCoinBgHalfHeight);
    coinBg->setPosition(visibleSize.width / 2, kCoinRowY);
    addChild(coinBg);
}

void UpgradeDoc::generateCoinPart() {
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        coinSprs[c] = eng::create<eng::Sprite>("texture/share/coin.png");
        const float w = coinSprs[c]->contentSize().width;
        // Scales the coin to 30 wide whatever the texture's size, so a 60-wide image gets 0.5; the
        // test avoids dividing by zero when the image has no width.
        if (w > 0) coinSprs[c]->setScale(kCoinWidth / w);
        coinSprs[c]->setPosition(columnX(c) - kCoinDx, kCoinRowY);
        addChild(coinSprs[c]);

        coinLabels[c] = makeText("");
        coinLabels[c]->setPosition(columnX(c) + kCoinDx, kCoinRowY);
        addChild(coinLabels[c]);
    }
}

void UpgradeDoc::generateColorBtn() {
    auto* btnMenu = eng::create<eng::ButtonMenu>();
    btnMenu->setPosition(0, 0);
    addChild(btnMenu);
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        // The price is tested again at the click because the shade is only a picture of
        // affordability, refreshed on the tick. The callback keeps a raw pointer to the panel, so
        // the button must not be used after the panel is gone.
        colorBtns[c] = eng::create<eng::ImageButton>(kBodyImage, kPressedImage, [this, c](eng::ImageButton*) {
            if (isCanUpgrade(c)) upgradeComplete(c);
        });
        colorBtns[c]->setPosition(columnX(c), kBtnY);
        btnMenu->addChild(colorBtns[c]);
        generateBtnParts(c);
    }
}

void UpgradeDoc::generateBtnParts(int c) {
    eng::ImageButton* btn = colorBtns[c];
    const eng::Vec2 mid{btn->contentSize().width / 2, btn->contentSize().height / 2};

    rims[c] = eng::create<eng::Sprite>(kEdgeImage);
    rims[c]->setTint(TransUtils::diceTypeToDiceColor(c));
    rims[c]->setPosition(mid);
    btn->addChild(rims[c], kPartDepth);

    levelLabels[c] = makeText("");
    levelLabels[c]->setPosition(mid.x, mid.y + kLevelDy);
    btn->addChild(levelLabels[c], kPartDepth);

    demageLabels[c] = makeText("");
    demageLabels[c]->setAnchor({0.0f, 0.5f});
    demageLabels[c]->setPosition(mid.x + kTextDx, mid.y + kStatDy);
    btn->addChild(demageLabels[c], kPartDepth);

    elementLabels[c] = makeText("");
    elementLabels[c]->setAnchor({0.0f, 0.5f});
    elementLabels[c]->setPosition(mid.x + kTextDx, mid.y);
    btn->addChild(elementLabels[c], kPartDepth);

    demageIcons[c] = eng::create<eng::Sprite>("texture/icon/0.png");
    demageIcons[c]->setScale(kIconScale);
    demageIcons[c]->setPosition(mid.x + kIconDx, mid.y + kStatDy);
    btn->addChild(demageIcons[c], kIconDepth);

    // Icon 0 is the damage icon, so colours 0 to 5 use files 1 to 6.
    elementIcons[c] = eng::create<eng::Sprite>("texture/icon/" + std::to_string(c + 1) + ".png");
    elementIcons[c]->setScale(kIconScale);
    elementIcons[c]->setPosition(mid.x + kIconDx, mid.y);
    btn->addChild(elementIcons[c], kIconDepth);

    // The shade lies over the rim and texts but below the icons, which stay bright. It starts
    // hidden, which renewBtnEnabled reads as affordable, matching the images the button was
    // created with.
    auto* shade = eng::create<eng::Sprite>(kBodyImage);
    shade->setTint(eng::kBlack);
    shade->setOpacity(0);
    shade->setVisible(false);
    shade->setPosition(mid);
    btn->addChild(shade, kShadeDepth, kShadeTag);
}

void UpgradeDoc::generateInfoBalloon() {
    infoBalloon = eng::create<InfoBalloon>();
    infoBalloon->setPosition(kBalloonRest);
    addChild(infoBalloon, kBalloonDepth);
}

// The pointers are copied as they are, so call this only after all the generate calls have run. A
// new node that should fade with the panel has to be added here.
std::vector<eng::Node*> UpgradeDoc::visibleParts() const {
    std::vector<eng::Node*> parts{docBg, coinBg};
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        parts.insert(parts.end(), {coinSprs[c], coinLabels[c], colorBtns[c], rims[c], levelLabels[c],
                                   demageLabels[c], elementLabels[c], demageIcons[c], elementIcons[c]});
    }
    return parts;
}

void UpgradeDoc::spawnAction() {
    for (eng::Node* n : visibleParts()) {
        // Opacity is cleared first so that the parts do not show at full strength before the fade
        // starts.
        n->setOpacity(0);
        n->runAction(eng::act::fadeIn(kFadeInTime));
    }
}

// ---------------------------------------------------------------- texts and affordability

void UpgradeDoc::renewLabel() {
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        levelLabels[c]->setText("Lv." + TransUtils::NumCovertDotString(game()->upgradeLevel[c]->getNum()));
        // The shown damage is one more than upgradeDemageFromType returns, so 4 reads as 5.
        demageLabels[c]->setText(TransUtils::NumCovertDotString(TransUtils::upgradeDemageFromType(c) + 1));
        elementLabels[c]->setText(elementText(c));
        coinLabels[c]->setText(TransUtils::NumCovertDotString(TransUtils::upgradeTypeToNeedCoin(c)));
    }
}

// Shifts each coin left by half its label's width plus 5, so a 60-wide price puts the coin 35 left
// of the column centre. Run it after any change of the price texts, or a longer number closes in
// on its coin.
void UpgradeDoc::renewCoinPartPos() {
    for (int c = 0; c < TransUtils::kColorCount; ++c)
        coinSprs[c]->setPosition(columnX(c) - kCoinGap - coinLabels[c]->contentSize().width / 2, kCoinRowY);
}

void UpgradeDoc::renewBtnEnabled() {
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        const bool can = isCanUpgrade(c);
        eng::Node* shade = colorBtns[c]->childByTag(kShadeTag);
        // The shade's visible flag doubles as the remembered state: hidden means affordable.
        // Colours whose state has not changed are skipped, so a running fade is not restarted with
        // every coin gained. The button itself stays enabled when shaded, so holding it can still
        // bring up the balloon.
        if (shade->visible() == !can) continue;
        shade->setVisible(!can);
        shade->stopAllActions();
        if (can) {
            shade->runAction(eng::act::fadeOut(kShadeTime));
            colorBtns[c]->setImages(kBodyImage, kPressedImage);
        } else {
            shade->runAction(eng::act::fadeTo(kShadeTime, kShadeOpacity));
            // A press of an unaffordable colour shows no change.
            colorBtns[c]->setImages(kBodyImage, kBodyImage);
        }
    }
}

bool UpgradeDoc::isCanUpgrade(int c) const {
    return game()->coin->getNum() >= TransUtils::upgradeTypeToNeedCoin(c);
}

// ---------------------------------------------------------------- tick and buying

void UpgradeDoc::update(float) {
    // Comparing with the last count seen catches coins gained or spent anywhere, including by
    // upgradeComplete, which does not refresh the shades itself.
    const int64_t coins = game()->coin->getNum();
    if (coins != shownCoin) {
        shownCoin = coins;
        renewBtnEnabled();
    }
    updateInfoBalloon();
}

// With no balloon up, the lowest-numbered pressed colour gets it. Once up, it stays with that
// colour until its button is let go, even if another is pressed meanwhile; the other can take over
// on a later tick, when getIsOn() has become false.
void UpgradeDoc::updateInfoBalloon() {
    if (!infoBalloon->getIsOn()) {
        for (int c = 0; c < TransUtils::kColorCount; ++c) {
            if (!colorBtns[c]->isPressed()) continue;
            infoBalloon->showInfo({columnX(c), kBalloonY}, c, kBalloonFade);
            return;
        }
        return;
    }
    if (!colorBtns[infoBalloon->getType()]->isPressed()) infoBalloon->hideInfo();
}

// Callers must have checked isCanUpgrade(c) first, as the button callback does: the price is not
// tested here, and the coin counter accepts negative values. Outside the Playing state, or while a
// cleared wave is being saved, the call does nothing.
void UpgradeDoc::upgradeComplete(int c) {
    assert(TransUtils::isColor(c) && "an upgrade of a colour outside the six");
    GameData* gd = game();
    if (gd->playState != PlayState::Playing || gd->isWaveClear) return;
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    // The coins are taken before the level rises because the price belongs to the next level; the
    // other way round, the purchase would be charged at the following level's price.
    gd->coin->sumNum(-TransUtils::upgradeTypeToNeedCoin(c));
    gd->upgradeLevel[c]->sumNum(1);
    renewLabel();
    renewCoinPartPos();
    upgradeAction(c);
    // An upgrade bought during a wave changes just the live counters; the store is written here
    // only between waves.
    if (gd->isWave) return;
    // The level and the coins that paid for it reach the store together or not at all.
    UserData::Transaction purchase;
    UserData::getInstance()->upgradeDataRecord(UserData::kRecordSlot, c);
    UserData::getInstance()->coinDataRecord(UserData::kRecordSlot);
}

// The flash is a throwaway sprite that grows and fades for 0.3 s and then removes itself, so
// repeated purchases leave no nodes behind. The level text swells to 1.2 and returns to 1.
void UpgradeDoc::upgradeAction(int c) {
    eng::ImageButton* btn = colorBtns[c];
    auto* flash = eng::create<eng::Sprite>(kEdgeImage);
    flash->setTint(TransUtils::diceTypeToDiceColor(c));
    flash->setGlobalOrder(kFlashGlobalOrder);
    flash->setPosition(btn->contentSize().width / 2, btn->contentSize().height / 2);
    btn->addChild(flash);
    flash->runAction(eng::act::seq(
        eng::act::par(eng::act::scaleTo(kFlashTime, kFlashScale), eng::act::fadeOut(kFlashTime)),
        eng::act::removeSelf()));

    levelLabels[c]->runAction(
        eng::act::seq(eng::act::ease(eng::Ease::QuartOut, eng::act::scaleTo(kPopTime, kPopScale)),
                      eng::act::ease(eng::Ease::QuartOut, eng::act::scaleTo(kPopTime, 1.0f))));
}

void UpgradeDoc::btnsEnabled(bool on) {
    for (eng::ImageButton* b : colorBtns) b->setEnabled(on);
}

void UpgradeDoc::gameOverAction(float t) {
    for (eng::Node* n : visibleParts()) n->runAction(eng::act::fadeOut(t));
}
