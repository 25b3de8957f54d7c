/*
 * Plays the phone host on a desktop: adverts, purchases, sharing, rating, leaderboard and the quit
 * question become panels drawn over the game, or just log lines. An operation opens a panel
 * through OpenPanel and fills it with widgets, and its buttons and back action share Guard-wrapped
 * callbacks that close the panel and, where the game expects an answer, queue a named message with
 * SendToGame. The list of open panels decides who gets the back key, so panels must be opened and
 * closed through OpenPanel and ClosePanel. When there is no scene to draw on, each operation has
 * its own fallback, such as answering at once or returning false.
 */
#include "host/PeloraPlatDesktop.h"

#include "framework/StorageSnake.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "framework/DateUtil.h"
#include "host/ClipShareBadge.h"
#include "host/HostStoreListing.h"
#include "host/HostUi.h"
#include "match/ReplayFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Pelora {

namespace {

// Anchors are fractions of the parent with y pointing up, so an element hung from kTop needs a
// negative y offset and one standing on kBottom a positive one.
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};

// The cream card in the middle of a panel, with its title (kept clear of a close cross).
engine::Node* Card(engine::Node* panel, glm::vec2 size, const std::string& title, bool closeCross = false) {
    engine::Node* card = HostUi::Rect(panel, "Card", kCenter, size);
    HostUi::Picture(card, "ui/panel");
    // The title is centred, so room for the cross is taken from both sides: a 620 wide card with a
    // cross leaves 420 for the title, a 600 wide card without one leaves 520.
    const float width = size.x - (closeCross ? 200.0f : 80.0f);
    engine::Node* t = HostUi::Rect(card, "Title", kTop, {width, 70.0f}, {0.0f, -36.0f});
    HostUi::Label(t, title, 40.0f, HostColors::Ink, true);
    return card;
}

// Returns the node rather than the label, so callers that must adjust the text afterwards fetch
// its Text component from it.
engine::Node* Line(engine::Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos,
                   const std::string& text, float fontSize, glm::vec4 color, bool bold = false) {
    engine::Node* n = HostUi::Rect(parent, name, anchor, size, pos);
    HostUi::Label(n, text, fontSize, color, bold);
    return n;
}

// The small heading of an advert stand-in: centred at the top of the dark card, level with
// the close cross in its corner and clear of it.
engine::Node* Tag(engine::Node* card, const std::string& text) {
    return Line(card, "Tag", kTop, {300.0f, 44.0f}, {0.0f, -74.0f}, text, 28.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.7f));
}

// Groups digits by counting how many are still to be written: in 1234567 a comma goes in before
// the 2 (six left) and before the 5 (three left), giving 1,234,567.
std::string Thousands(int value) {
    const std::string digits = std::to_string(value);
    // The minus sign is copied first and the loop starts after it. Without the i > sign test, -123
    // would come out as -,123, because three digits remain at its first digit.
    const size_t sign = value < 0 ? 1 : 0;
    std::string out = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

} // namespace

PeloraPlatDesktop::PeloraPlatDesktop(DesktopHostOptions options)
    : _options(std::move(options)), _self(std::make_shared<PeloraPlatDesktop*>(this)) {
    // The splash can only be drawn once a scene exists; a host made before that starts without
    // one. By now _self is set, which the back-key listener of the splash relies on.
    if (engine::Scene::Current()) ShowSplash();
}

PeloraPlatDesktop::~PeloraPlatDesktop() {
    // Panels left on screen turn inert: their buttons check the weak token first.
    _self.reset();
    // The event system may have gone before the host, so it is reached through a handle and
    // skipped when dead.
    if (auto* events = _events.Get()) events->RemoveBackKeyListener(_backListener);
}

// Wraps a panel callback so that it does nothing once the host is gone. The token holds only a
// pointer to the host and does not own it: a successful lock means the destructor has not yet run,
// but it does not keep the host alive while fn runs.
std::function<void()> PeloraPlatDesktop::Guard(Weak weak, std::function<void(PeloraPlatDesktop&)> fn) {
    return [weak = std::move(weak), fn = std::move(fn)] {
        if (auto self = weak.lock()) fn(**self);
    };
}

// Created on first use, so a session that never touches scores does not build it. With an empty
// dataDir the leaderboard is made without a file path.
DesktopLeaderboard& PeloraPlatDesktop::Leaderboard() {
    if (!_leaderboard) {
        if (_options.dataDir.empty())
            _leaderboard = std::make_unique<DesktopLeaderboard>();
        else
            _leaderboard = std::make_unique<DesktopLeaderboard>(_options.dataDir / DesktopLeaderboard::FileName);
    }
    return *_leaderboard;
}

// ---------------------------------------------------------------- panels

engine::Node* PeloraPlatDesktop::Overlay() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::Node* root = _overlay.Get();
    // The overlay belongs to one scene. After a scene change, or when the node has been destroyed,
    // a new one is made in the current scene, so callers should ask for it again and not keep the
    // pointer.
    if (!root || scene != _scene) {
        _scene = scene;
        root = scene->CreateNode("HostOverlay");
        root->AddComponent<engine::Canvas>()->sortingOrder = OverlaySortingOrder;
        root->AddComponent<engine::CanvasScaler>();
        engine::RectTransform::Of(*root);
        _overlay = root;
    }
    // Fit the width on screens taller than the reference, the height otherwise; chosen again
    // for every panel, since the window may have changed shape since the last one.
    const float w = static_cast<float>(engine::Device::ScreenWidth());
    const float h = static_cast<float>(engine::Device::ScreenHeight());
    // The reference shape is 720 x 1280, a ratio of about 1.78. A 1080 x 2400 window has 2.22 and
    // fits the width (0); a 1920 x 1080 one has 0.56 and fits the height (1). Testing w first
    // avoids dividing by zero and falls back to the height.
    root->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight = (w > 0 && h / w > 1280.0f / 720.0f) ? 0.0f : 1.0f;
    return root;
}

// Adds a full-size panel to the overlay and to the end of the panel list, which makes it the one
// the back key goes to. Returns nullptr without a scene, and callers must check for that. An empty
// onBack is allowed: the key is then taken with no effect, until the caller sets a callback on the
// DesktopPanel.
engine::Node* PeloraPlatDesktop::OpenPanel(DesktopPanelKind kind, const std::string& name, std::function<void()> onBack) {
    engine::Node* overlay = Overlay();
    if (!overlay) {
        engine::Log().warn("Desktop host: no scene to show the {} panel on", name);
        return nullptr;
    }
    engine::Node* panel = HostUi::Stretch(overlay, name);
    HostUi::Picture(panel, "", HostColors::Veil); // swallows every touch meant for the game below
    auto* p = panel->AddComponent<DesktopPanel>();
    p->kind = kind;
    p->onBack = std::move(onBack);
    if (engine::Node* splash = _splash.Get()) splash->SetAsLastSibling(); // the splash stays on top until closed
    // Must come before UpdateBackKey, which looks at this list to decide whether a listener is
    // needed.
    _panels.emplace_back(panel);
    UpdateBackKey();
    return panel;
}

// Accepts nullptr, which is what a button callback passes when its handle no longer leads to a
// node.
void PeloraPlatDesktop::ClosePanel(engine::Node* panel) {
    if (!panel) return;
    const engine::Handle<engine::Node> h(panel);
    // Entries whose node died some other way, for instance along with its scene, are swept out
    // here too, so the list does not collect dead handles.
    _panels.erase(std::remove_if(_panels.begin(), _panels.end(), [&](const auto& e) { return e == h || !e; }),
                  _panels.end());
    if (!panel->IsDestroyed()) panel->GetScene().Destroy(panel);
    // Closing the last panel gives the back key back to the game. When the close came from the
    // back key itself, this removes the listener while it is still running.
    UpdateBackKey();
}

// Lists live panels in the order they were opened. Dead or destroyed nodes are skipped here and
// not erased, so the list itself may hold more entries than this returns.
std::vector<DesktopPanel*> PeloraPlatDesktop::Panels() const {
    std::vector<DesktopPanel*> out;
    for (const auto& h : _panels)
        if (engine::Node* n = h.Get(); n && !n->IsDestroyed())
            if (auto* p = n->GetComponent<DesktopPanel>()) out.push_back(p);
    return out;
}

DesktopPanel* PeloraPlatDesktop::TopPanel() const {
    auto all = Panels();
    return all.empty() ? nullptr : all.back();
}

// A splash that has begun to fade no longer counts as showing, though its node is still there. One
// without a fade component counts as showing until it is destroyed.
bool PeloraPlatDesktop::SplashShowing() const {
    engine::Node* n = _splash.Get();
    if (!n || n->IsDestroyed()) return false;
    auto* fade = n->GetComponent<SplashFade>();
    return !fade || !fade->Fading();
}

// Keeps one listener registered while at least one panel is open, and none otherwise. Call it
// after every change to the panel list; repeated calls change nothing if the need is the same.
void PeloraPlatDesktop::UpdateBackKey() {
    const bool wanted = !Panels().empty();
    engine::EventSystem* events = engine::EventSystem::Current();
    if (wanted && !_backListener && events) {
        // Remembers which event system issued the listener id, because the current one may be
        // another by the time the listener is removed.
        _events = events;
        // The listener looks up the top panel at each key press, so one registration serves
        // whatever panels come and go. Returning false leaves the key to others.
        _backListener = events->AddBackKeyListener([weak = Weak(_self)] {
            auto self = weak.lock();
            if (!self) return false;
            DesktopPanel* top = (*self)->TopPanel();
            if (!top) return false;
            // The callback may close the panel that owns it, so top must not be used after this
            // line.
            if (top->onBack) top->onBack();
            return true; // a panel on screen always takes the key
        });
    } else if (!wanted && _backListener) {
        if (auto* e = _events.Get()) e->RemoveBackKeyListener(_backListener);
        _events.Reset();
        _backListener = 0;
    }
}

void PeloraPlatDesktop::ShowSplash() {
    engine::Node* panel = OpenPanel(DesktopPanelKind::Splash, "HostSplash", nullptr);
    if (!panel) return;
    // Set only after OpenPanel returns; from then on, each later OpenPanel lifts the splash above
    // the panel it has just added.
    _splash = panel;
    panel->GetComponent<engine::Image>()->color = HostColors::Night;
    // The group sits on the panel itself, so what the fade does through it covers the picture and
    // texts below as well.
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    auto* fade = panel->AddComponent<SplashFade>();
    fade->group = group;

    engine::Node* glow = HostUi::Rect(panel, "Glow", kCenter, {520.0f, 520.0f}, {0.0f, 120.0f});
    HostUi::Picture(glow, "ui/rays", glm::vec4(1.0f, 0.85f, 0.45f, 0.35f));
    engine::Node* head = HostUi::Rect(panel, "Head", kCenter, {240.0f, 240.0f}, {0.0f, 120.0f});
    HostUi::Picture(head, "snake/head", glm::vec4(0.49f, 0.89f, 0.42f, 1.0f));
    engine::Node* eyes = HostUi::Rect(head, "Eyes", kCenter, {150.0f, 94.0f}, {0.0f, 0.0f});
    HostUi::Picture(eyes, "eyes/eye00");
    Line(panel, "Title", kCenter, {640.0f, 120.0f}, {0.0f, -90.0f}, "Arvella", 88.0f, HostColors::White, true);
    Line(panel, "Loading", kCenter, {640.0f, 50.0f}, {0.0f, -170.0f}, "Loading...", 30.0f,
         glm::vec4(1.0f, 1.0f, 1.0f, 0.7f));
}

// Shared by rating and sharing, so both appear as a panel of kind Thanks named HostThanks,
// whatever their title says.
void PeloraPlatDesktop::ShowNotice(const std::string& title, const std::string& body, const std::string& icon) {
    Weak weak = _self;
    engine::Node* panel = OpenPanel(DesktopPanelKind::Thanks, "HostThanks", nullptr);
    if (!panel) return;
    // Callbacks hold a handle and not the raw pointer, since the node may be destroyed before a
    // button is pressed.
    const engine::Handle<engine::Node> handle(panel);
    auto closeIt = Guard(weak, [handle](PeloraPlatDesktop& host) { host.ClosePanel(handle.Get()); });
    panel->GetComponent<DesktopPanel>()->onBack = closeIt;

    engine::Node* card = Card(panel, {600.0f, 560.0f}, title);
    engine::Node* pic = HostUi::Rect(card, "Icon", kCenter, {150.0f, 150.0f}, {0.0f, 65.0f});
    HostUi::Picture(pic, icon);
    Line(card, "Body", kCenter, {520.0f, 80.0f}, {0.0f, -52.0f}, body, 28.0f, HostColors::InkSoft);
    HostUi::TextButton(card, "BtnOk", "ui/button_green", "OK", kBottom, {240.0f, 92.0f}, {0.0f, 64.0f}, closeIt);
}

// ---------------------------------------------------------------- host operations

void PeloraPlatDesktop::InitSdk() { engine::Log().info("Desktop host: InitSdk (no ad network, local store and leaderboard)"); }

// No banner is drawn; only the flag records whether the game has asked for one.
void PeloraPlatDesktop::AdvertBannerShow() {
    _banner = true;
    engine::Log().info("Desktop host: AdvertBannerShow");
}

void PeloraPlatDesktop::AdvertBannerHide() {
    _banner = false;
    engine::Log().info("Desktop host: AdvertBannerHide");
}

void PeloraPlatDesktop::AdvertInterstitialShow(const std::string& ScenePortal) {
    engine::Log().info("Desktop host: AdvertInterstitialShow '{}'", ScenePortal);
    Weak weak = _self;
    engine::Node* panel = OpenPanel(DesktopPanelKind::Interstitial, "HostInterstitial", nullptr);
    if (!panel) {
        // With no panel to close, the answer is sent at once, so the game's callback still runs
        // and play goes on.
        SendToGame("OnAdvertInterstitialOk");
        return;
    }
    const engine::Handle<engine::Node> handle(panel);
    // The cross and the back key share this callback, so either way of leaving the advert gives
    // the game the same answer.
    auto close = Guard(weak, [handle](PeloraPlatDesktop& host) {
        host.ClosePanel(handle.Get());
        host.SendToGame("OnAdvertInterstitialOk");
    });
    panel->GetComponent<DesktopPanel>()->onBack = close;

    engine::Node* card = HostUi::Rect(panel, "Card", kCenter, {600.0f, 860.0f});
    HostUi::Picture(card, "ui/panel_dark");
    Tag(card, "Advertisement");
    engine::Node* rays = HostUi::Rect(card, "Rays", kCenter, {520.0f, 520.0f}, {0.0f, 110.0f});
    HostUi::Picture(rays, "ui/rays", glm::vec4(1.0f, 0.85f, 0.4f, 0.45f));
    engine::Node* star = HostUi::Rect(card, "Star", kCenter, {200.0f, 200.0f}, {0.0f, 110.0f});
    HostUi::Picture(star, "ui/icons/star");
    Line(card, "Headline", kCenter, {520.0f, 70.0f}, {0.0f, -120.0f}, "Arvella", 54.0f, HostColors::Gold, true);
    Line(card, "Body", kCenter, {540.0f, 90.0f}, {0.0f, -200.0f}, "Grow the longest snake in the arena!", 26.0f,
         HostColors::White);
    Line(card, "Note", kBottom, {540.0f, 70.0f}, {0.0f, 64.0f},
         "On a phone an advert shows here. On this computer, close it to go on.", 22.0f,
         glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));
    HostUi::IconButton(card, "BtnClose", "ui/icons/close", kTopRight, {84.0f, 84.0f}, {-54.0f, -54.0f}, close);
}

bool PeloraPlatDesktop::AdvertInterstitialIsReady(const std::string&) { return true; }

// Leads to one of three answers: no fill at once if nothing can be shown, OnAdvertRewardClose if
// the player leaves early, or OnAdvertRewardOk when the countdown runs out. Only the last one
// means the reward was earned.
void PeloraPlatDesktop::AdvertRewardShow(const std::string& ScenePortal, const std::string& SubPortal) {
    engine::Log().info("Desktop host: AdvertRewardShow '{}' '{}'", ScenePortal, SubPortal);
    if (_options.rewardNoFill) {
        engine::Log().info("Desktop host: no rewarded video to show (no-fill setting)");
        SendToGame("OnAdvertRewardNoFill");
        return;
    }
    Weak weak = _self;
    engine::Node* panel = OpenPanel(DesktopPanelKind::Reward, "HostReward", nullptr);
    if (!panel) {
        // No scene is reported as no fill and not as a close, because the player was never offered
        // a video.
        SendToGame("OnAdvertRewardNoFill");
        return;
    }
    const engine::Handle<engine::Node> handle(panel);
    // The countdown is a component of this panel, so closing the panel early takes it away before
    // it can report a finish.
    auto closeEarly = Guard(weak, [handle](PeloraPlatDesktop& host) {
        host.ClosePanel(handle.Get());
        host.SendToGame("OnAdvertRewardClose");
    });
    panel->GetComponent<DesktopPanel>()->onBack = closeEarly;

    engine::Node* card = HostUi::Rect(panel, "Card", kCenter, {600.0f, 760.0f});
    HostUi::Picture(card, "ui/panel_dark");
    Tag(card, "Rewarded video");
    engine::Node* ringBg = HostUi::Rect(card, "RingBg", kCenter, {300.0f, 300.0f}, {0.0f, 90.0f});
    HostUi::Picture(ringBg, "ui/timer_ring_bg");
    engine::Node* ringNode = HostUi::Rect(card, "Ring", kCenter, {300.0f, 300.0f}, {0.0f, 90.0f});
    auto* ring = HostUi::Picture(ringNode, "ui/timer_ring", HostColors::Gold);
    ring->type = engine::ImageType::Filled;
    ring->fillMethod = engine::FillMethod::Radial360;
    ring->fillAmount = 0.0f;
    engine::Node* video = HostUi::Rect(card, "Video", kCenter, {150.0f, 150.0f}, {0.0f, 90.0f});
    HostUi::Picture(video, "ui/icons/video");
    engine::Node* countNode =
        Line(card, "Countdown", kCenter, {520.0f, 60.0f}, {0.0f, -120.0f}, "", 40.0f, HostColors::White, true);
    Line(card, "Hint", kCenter, {520.0f, 80.0f}, {0.0f, -200.0f}, "Watch to the end to earn the reward.", 26.0f,
         glm::vec4(1.0f, 1.0f, 1.0f, 0.75f));
    Line(card, "Note", kBottom, {540.0f, 70.0f}, {0.0f, 60.0f},
         "On a phone a short video plays here. On this computer, this wait stands in for it.", 22.0f,
         glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));
    HostUi::IconButton(card, "BtnClose", "ui/icons/close", kTopRight, {84.0f, 84.0f}, {-54.0f, -54.0f}, closeEarly);

    auto* countdown = panel->AddComponent<RewardCountdown>();
    // A setting of zero or less still gives a wait of 0.1 s, so total stays positive.
    countdown->total = countdown->remaining = std::max(0.1f, _options.rewardSeconds);
    countdown->label = countNode->GetComponent<engine::Text>();
    countdown->ring = ring;
    countdown->onFinished = Guard(weak, [handle](PeloraPlatDesktop& host) {
        host.ClosePanel(handle.Get());
        host.SendToGame("OnAdvertRewardOk");
    });
    // Comes last because it needs the total, label and ring set above; the label was created with
    // empty text.
    countdown->Refresh();
}

// Follows the same setting that makes AdvertRewardShow answer no fill, so the two agree. It does
// not check for a scene.
bool PeloraPlatDesktop::AdvertRewardIsReady(const std::string&) { return !_options.rewardNoFill; }

// Only logs the request; no badge message goes back to the game.
void PeloraPlatDesktop::AdvertRewardBadgeCheck(const std::string& ScenePortal, const std::vector<std::string>& SubPortal) {
    engine::Log().info("Desktop host: AdvertRewardBadgeCheck '{}' ({} sub-portals)", ScenePortal, SubPortal.size());
}

// Asks before leaving. The first request opens the question, and further requests while it is open
// are ignored, so questions do not pile up.
void PeloraPlatDesktop::AppGameExit() {
    engine::Log().info("Desktop host: AppGameExit");
    // One back key too many must not close the game: the host asks first.
    for (DesktopPanel* p : Panels())
        if (p->kind == DesktopPanelKind::Quit) return; // already asking
    Weak weak = _self;
    engine::Node* panel = OpenPanel(DesktopPanelKind::Quit, "HostQuit", nullptr);
    if (!panel) {
        ConfirmExit(); // nowhere to ask
        return;
    }
    const engine::Handle<engine::Node> handle(panel);
    auto quit = Guard(weak, [handle](PeloraPlatDesktop& host) {
        host.ClosePanel(handle.Get());
        host.ConfirmExit();
    });
    auto stay = Guard(weak, [handle](PeloraPlatDesktop& host) { host.ClosePanel(handle.Get()); });
    panel->GetComponent<DesktopPanel>()->onBack = quit; // Escape there quits
    engine::Node* card = Card(panel, {560.0f, 320.0f}, "Quit Arvella?");
    HostUi::TextButton(card, "BtnStay", "ui/button_green", "Stay", kBottom, {220.0f, 96.0f}, {-125.0f, 80.0f}, stay);
    HostUi::TextButton(card, "BtnQuit", "ui/button_orange", "Quit", kBottom, {220.0f, 96.0f}, {125.0f, 80.0f}, quit);
}

// The flag is set before the handler runs, and is set even when there is no handler, so the
// request can still be seen by whoever checks it.
void PeloraPlatDesktop::ConfirmExit() {
    engine::Log().info("Desktop host: the player quits");
    _exitRequested = true;
    if (_exitHandler) _exitHandler();
}

void PeloraPlatDesktop::AppSplashClose() {
    engine::Node* splash = _splash.Get();
    if (!splash || splash->IsDestroyed()) return;
    const engine::Handle<engine::Node> h(splash);
    // Taken off the list but not destroyed, unlike in ClosePanel, because the node has to live on
    // while it fades. The back key is released now and not when the fade ends.
    _panels.erase(std::remove_if(_panels.begin(), _panels.end(), [&](const auto& e) { return e == h; }), _panels.end());
    UpdateBackKey();
    // Touches reach the game while the splash fades away: its group stops every part of it
    // (veil, picture, texts) from taking them.
    if (auto* fade = splash->GetComponent<SplashFade>()) fade->BeginFade();
}

void PeloraPlatDesktop::AppStar() {
    engine::Log().info("Desktop host: AppStar");
    // Rating goes through an app store, which a desktop build has not got.
    ShowNotice("Rate Arvella", "Rating is not available on this platform.", "ui/icons/star");
}

void PeloraPlatDesktop::AppShare(const std::string& title, const std::string& msg) {
    engine::Log().info("Desktop host: AppShare '{}' '{}'", title, msg);
    // A finished match is shared as a clip. If the hook is not set, or returns no file, the share
    // falls through to the plain thank-you notice.
    if (const auto match = _clipShare.finishedMatch ? _clipShare.finishedMatch() : std::nullopt) {
        ShareClip(*match);
        return;
    }
    ShowNotice("Thanks for sharing!", msg.empty() ? title : msg, "ui/icons/share");
}

// Finds the badge on the existing overlay without creating one, and returns nullptr if there is no
// overlay, no badge node or a destroyed one.
ClipShareBadge* PeloraPlatDesktop::ClipBadge() const {
    engine::Node* overlay = _overlay.Get();
    engine::Node* bar = overlay ? overlay->FindChild(ClipShareBadge::NodeName) : nullptr;
    return bar && !bar->IsDestroyed() ? bar->GetComponent<ClipShareBadge>() : nullptr;
}

// Exports the last ClipSeconds of a replay as a GIF through a separate job. Problems found after
// the overlay exists are shown to the player on the badge; without an overlay only the log can
// tell.
void PeloraPlatDesktop::ShareClip(const std::filesystem::path& replayFile) {
    engine::Node* overlay = Overlay();
    if (!overlay) {
        engine::Log().warn("Desktop host: no scene to share a clip on");
        return;
    }
    // One export at a time: a share made while another is being saved is dropped, not queued.
    if (const ClipShareBadge* badge = ClipBadge(); badge && badge->Running()) {
        engine::Log().info("Desktop host: a clip is still being saved; this share waits for none");
        return;
    }
    // The raw overlay pointer is fine in this lambda because it is used only before ShareClip
    // returns.
    const auto fail = [overlay](const std::string& why) { ClipShareBadge::ShowFailure(*overlay, why); };
    if (_clipShare.program.empty()) return fail("this program cannot export clips");
    if (_options.dataDir.empty()) return fail("there is no data folder to save it in");
    // The stretch comes from the replay itself: reading one is quick (a few kilobytes).
    Arvella::Replay replay;
    const Arvella::ReplayReadResult read = Arvella::ReplayFile::Read(replayFile, replay);
    if (!read.Ok()) return fail(replayFile.string() + " is unreadable: " + read.reason);
    // Steps times the fixed step gives seconds: at 0.02 s a step, 3000 steps are 60 s, and the
    // clip runs from 60 - ClipSeconds to 60. A match shorter than ClipSeconds is clamped to start
    // at 0, so all of it is saved.
    const double length = static_cast<double>(replay.Steps()) * engine::Time::FixedDeltaTime();
    const double from = std::max(0.0, length - ClipSeconds);
    const std::filesystem::path dir = _options.dataDir / ClipFolder;
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is
    // not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(fmt::format("cannot make {}: {}", dir.string(), ec.message()));
    // Named after the replay, so match7 with any extension becomes match7.gif, and sharing the
    // same replay again writes to the same path.
    const std::filesystem::path out = dir / (replayFile.stem().string() + ".gif");
    std::string error;
    auto job = ClipExportJob::Start(_clipShare.program, replayFile, out, from, length, error);
    if (!job) return fail(error);
    engine::Log().info("Desktop host: saving {:.1f} s to {:.1f} s of {} as {}", from, length, replayFile.string(),
                       out.string());
    // The badge takes ownership of the job; nothing in this class keeps a pointer to it.
    ClipShareBadge::Show(*overlay, std::move(job));
}

int PeloraPlatDesktop::AppOSVersion() { return _options.osVersion; }

void PeloraPlatDesktop::AnalysisLog(const std::string& category, const std::string& action, const std::string& label,
                                    int64_t value, bool isPass) {
    engine::Log().info("Desktop host: AnalysisLog category='{}' action='{}' label='{}' value={} isPass={}", category,
                       action, label, value, isPass);
}

// Used both to file scores and to find the player's own rows, so the two must go on using the same
// name.
std::string PeloraPlatDesktop::Me() const {
    // The name the player chose in the game, else the host's (the desktop user's).
    return Arvella::StorageSnake::HasNick() ? Arvella::StorageSnake::GetNick() : _options.PlayerName();
}

void PeloraPlatDesktop::SocialRankUpload(const std::string& board, int score) {
    Leaderboard().Upload(board, Me(), score, Arvella::DateUtil::CurrentTimeMillis());
}

// Returns false only when there is no scene for the panel. An empty board still opens, with a line
// saying there are no scores.
bool PeloraPlatDesktop::SocialRankOpen(const std::string& board) {
    Weak weak = _self;
    engine::Node* panel = OpenPanel(DesktopPanelKind::Leaderboard, "HostLeaderboard", nullptr);
    if (!panel) return false;
    const engine::Handle<engine::Node> handle(panel);
    auto close = Guard(weak, [handle](PeloraPlatDesktop& host) { host.ClosePanel(handle.Get()); });
    panel->GetComponent<DesktopPanel>()->onBack = close;

    const std::string me = Me();
    const auto top = Leaderboard().Top(board, 10);
    int place = 0;
    // Asked for separately because the player's best may lie outside the ten rows shown. It also
    // fills in place, which is used only when a best exists.
    const auto best = Leaderboard().Best(board, me, &place);

    engine::Node* card = Card(panel, {620.0f, 1030.0f}, "Leaderboard", true);
    HostUi::IconButton(card, "BtnClose", "ui/icons/close", kTopRight, {80.0f, 80.0f}, {-50.0f, -50.0f}, close);
    // The rows start a little below the close cross, so the first one does not touch it.
    engine::Node* list = HostUi::Rect(card, "Rows", kTop, {540.0f, 640.0f}, {0.0f, -150.0f});
    if (top.empty())
        Line(list, "Empty", kCenter, {500.0f, 60.0f}, {0.0f, 0.0f}, "No scores yet. Play a match!", 28.0f,
             HostColors::InkSoft);
    for (size_t i = 0; i < top.size(); ++i) {
        const auto& e = top[i];
        const bool mine = e.player == me;
        // Rows are 64 apart and 58 high, leaving a gap of 6. The tenth starts at -576 and ends at
        // -634, just inside the 640 high list; more rows or a larger step would need a taller
        // list.
        const float y = -64.0f * static_cast<float>(i);
        engine::Node* row = HostUi::Rect(list, "Row" + std::to_string(i + 1), kTop, {540.0f, 58.0f}, {0.0f, y});
        if (mine) HostUi::Picture(row, "ui/tab_on", HostColors::Highlight);
        const glm::vec4 ink = mine ? HostColors::Ink : HostColors::InkSoft;
        auto* rank = Line(row, "Place", {0.0f, 0.5f}, {70.0f, 50.0f}, {14.0f, 0.0f}, std::to_string(i + 1) + ".",
                          28.0f, ink, true)
                         ->GetComponent<engine::Text>();
        rank->alignment = engine::TextAnchor::MiddleRight;
        auto* name = Line(row, "Name", {0.0f, 0.5f}, {260.0f, 50.0f}, {104.0f, 0.0f}, e.player, 28.0f, ink, mine)
                         ->GetComponent<engine::Text>();
        name->alignment = engine::TextAnchor::MiddleLeft;
        // Keeps a long player name on one line, so it does not break into a second one inside its
        // row.
        name->wrap = false;
        auto* score = Line(row, "Score", {1.0f, 0.5f}, {160.0f, 50.0f}, {-28.0f, 0.0f}, Thousands(e.score), 28.0f,
                           ink, true)
                          ->GetComponent<engine::Text>();
        score->alignment = engine::TextAnchor::MiddleRight;
    }
    const std::string bestText =
        best ? "Your best: " + Thousands(best->score) + "   (#" + std::to_string(place) + ")" : "Your best: none yet";
    Line(card, "Best", kBottom, {540.0f, 56.0f}, {0.0f, 167.0f}, bestText, 32.0f, HostColors::Ink, true);
    HostUi::TextButton(card, "BtnOk", "ui/button_green", "OK", kBottom, {240.0f, 92.0f}, {0.0f, 60.0f}, close);
    return true;
}

// True means the confirmation panel was opened, not that anything was bought. The purchase itself
// is reported later by OnPaySuccess, and a cancelled one sends no message at all.
bool PeloraPlatDesktop::PayBuyItem(const std::string& sku) {
    const StoreProduct* product = HostStoreListing::Find(sku);
    if (!product) {
        engine::Log().warn("Desktop host: PayBuyItem for unknown product '{}' refused", sku);
        return false;
    }
    Weak weak = _self;
    engine::Node* panel = OpenPanel(DesktopPanelKind::Purchase, "HostPurchase", nullptr);
    if (!panel) return false;
    const engine::Handle<engine::Node> handle(panel);
    auto cancel = Guard(weak, [handle](PeloraPlatDesktop& host) {
        host.ClosePanel(handle.Get());
        engine::Log().info("Desktop host: purchase cancelled");
    });
    // The button is pressed long after this call has returned, so the callback needs its own copy
    // of the text and not the caller's reference.
    const std::string skuCopy = sku;
    auto buy = Guard(weak, [handle, skuCopy](PeloraPlatDesktop& host) {
        host.ClosePanel(handle.Get());
        const int64_t now = Arvella::DateUtil::CurrentTimeMillis();
        nlohmann::ordered_json record;
        // The time alone could repeat for two orders in the same millisecond; the counter, raised
        // before use, keeps ids from this host apart.
        record["orderId"] = "DESKTOP." + std::to_string(now) + "." + std::to_string(++host._orders);
        record["packageName"] = "arvella.desktop";
        // The bridge drops a record whose productId is not a string naming a known product, so
        // this key and its type must stay as they are.
        record["productId"] = skuCopy;
        record["purchaseTime"] = now;
        record["purchaseState"] = 0;
        record["quantity"] = 1;
        host.SendToGame("OnPaySuccess", record.dump());
    });
    panel->GetComponent<DesktopPanel>()->onBack = cancel;

    engine::Node* card = Card(panel, {580.0f, 640.0f}, "Confirm purchase");
    engine::Node* pic = HostUi::Rect(card, "Icon", kCenter, {150.0f, 150.0f}, {0.0f, 110.0f});
    HostUi::Picture(pic, sku == "noad" ? "ui/icons/noad" : "ui/icons/coin");
    Line(card, "Product", kCenter, {500.0f, 60.0f}, {0.0f, -5.0f}, product->title, 36.0f, HostColors::Ink, true);
    Line(card, "Price", kCenter, {500.0f, 56.0f}, {0.0f, -65.0f}, product->price, 34.0f,
         glm::vec4(0.18f, 0.6f, 0.23f, 1.0f), true);
    Line(card, "Note", kCenter, {500.0f, 40.0f}, {0.0f, -118.0f}, "Desktop store: no money is charged.", 22.0f,
         HostColors::InkSoft);
    HostUi::TextButton(card, "BtnCancel", "ui/button_grey", "Cancel", kBottom, {220.0f, 92.0f}, {-125.0f, 80.0f},
                       cancel);
    HostUi::TextButton(card, "BtnBuy", "ui/button_green", "Buy", kBottom, {220.0f, 92.0f}, {125.0f, 80.0f}, buy);
    return true;
}

} // namespace Pelora
