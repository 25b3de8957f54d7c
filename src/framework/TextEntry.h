#pragma once
// A one-line text field typed through the platform's text input (any script). Editing starts
// with the whole text selected (`selection` shown behind it): the first typed text replaces
// it, Backspace clears it, Left or Right keep it and put the caret after it. Then typed text
// is appended up to `maxChars` characters (code points) and Backspace removes the last
// character. Return submits and the back key cancels. The label shows the text with a caret
// while editing.
#include "engine/core/Component.h"

#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Node;
class Text;
} // namespace engine

namespace Arvella {

class TextEntry : public engine::Component {
public:
    static constexpr const char* Caret = "|";

    engine::Text* label = nullptr;
    engine::Node* selection = nullptr; // optional: shown while the whole text is selected
    size_t maxChars = 16;
    // Asked with the text on Return (or Submit); true ends the editing.
    std::function<bool(const std::string&)> onSubmit;
    std::function<void()> onEnd; // editing ended (submitted or cancelled)

    void Begin(const std::string& text);
    bool Submit();
    void Cancel();
    bool Editing() const { return _editing; }
    bool Selected() const { return _selected; }
    const std::string& Value() const { return _text; }

    // Characters (code points) of UTF-8 text.
    static size_t CountChars(const std::string& utf8);
    // `utf8` without leading and trailing white space (ASCII, no-break and ideographic spaces).
    static std::string Trim(const std::string& utf8);

    void OnDisable() override { Cancel(); }

private:
    void Append(const std::string& utf8);
    void RemoveLast();
    void Show();
    void End();

    bool _editing = false;
    bool _selected = false; // the whole text, until the first key that edits or moves
    std::string _text;
    std::string _before;
    int _listener = 0;
    int _back = 0;
};

} // namespace Arvella
