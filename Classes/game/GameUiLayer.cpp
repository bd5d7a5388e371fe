#include "game/GameUiLayer.h"

#include "game/HowToPopUp.h"

GameUiLayer::GameUiLayer() { visibleSize = eng::Director::get().visibleSize(); }
GameUiLayer::~GameUiLayer() = default;

void GameUiLayer::update(float) {}
void GameUiLayer::changeUi(bool) {}
void GameUiLayer::waveClearUi(float) {}
void GameUiLayer::showOneMore(std::function<void()>, std::function<void()>) {}
void GameUiLayer::gameOverAction(float) {}
void GameUiLayer::backBtn() {}
void GameUiLayer::showHowTo() {}
std::string GameUiLayer::fastText(float) { return "x1"; }
