/*
 * Edits one line of UTF-8 text from device events. Begin registers a device listener and a back
 * key listener; they feed Append, RemoveLast, Submit and Cancel until End removes both. Changes to
 * the text or selection finish in Show, which redraws the label. Multi-byte characters are kept
 * whole by treating continuation bytes as part of the byte before them.
 */
#include "framework/TextEntry.h"

#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace Arvella {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits tell them from the first
// byte of a character.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length in bytes of the white space character at `at`, 0 when there is none.
size_t SpaceAt(const std::string& s, size_t at) {
    // `at` must be inside `s`. The longer compares below stop at the end of the string, so a
    // cut-off sequence does not match.
    const auto c = static_cast<unsigned char>(s[at]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    if (s.compare(at, 2, "\xC2\xA0") == 0) return 2;     // no-break space
    if (s.compare(at, 3, "\xE3\x80\x80") == 0) return 3; // ideographic space
    return 0;
}

// The byte where the white space that ends `s` begins.
size_t TrailingSpaceStart(const std::string& s) {
    size_t end = s.size();
    while (end > 0) {
        size_t start = end - 1;
        while (start > 0 && Continuation(static_cast<unsigned char>(s[start]))) --start;
        // Steps back over one whole character and goes on only if all its bytes are one space. For
        // "a" plus a no-break space, end is 3 and start 1; the lengths agree at 2, so end becomes
        // 1, and "a" then stops the loop.
        if (SpaceAt(s, start) != end - start) break;
        end = start;
    }
    return end;
}

} // namespace

size_t TextEntry::CountChars(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if (!Continuation(c)) ++n;
    return n;
}

std::string TextEntry::Trim(const std::string& utf8) {
    size_t begin = 0;
    while (begin < utf8.size()) {
        const size_t len = SpaceAt(utf8, begin);
        if (len == 0) break;
        begin += len;
    }
    const std::string rest = utf8.substr(begin);
    return rest.substr(0, TrailingSpaceStart(rest));
}

void TextEntry::Begin(const std::string& text) {
    engine::EventSystem* es = engine::EventSystem::Current();
    if (_editing || !es) return;
    _editing = true;
    // Kept unfiltered, while Append may shorten the working copy to maxChars; Cancel therefore
    // restores the full original.
    _before = text;
    _text.clear();
    Append(text);
    _selected = !_text.empty();
    // The listeners hold a handle instead of `this`, so an event arriving after the component is
    // gone finds null and is declined.
    engine::Handle<TextEntry> self(this);
    _listener = es->Devices().AddListener([self](const engine::DeviceEvent& e) {
        TextEntry* t = self.Get();
        if (!t || !t->_editing) return false;
        if (e.kind == engine::DeviceEvent::Kind::Text) {
            if (t->_selected) t->_text.clear(); // typing replaces the selected text
            t->_selected = false;
            t->Append(e.text);
            return true;
        }
        if (e.kind != engine::DeviceEvent::Kind::Key) return false;
        if (e.key == engine::Key::Backspace) {
            if (e.down && t->_selected) {
                t->_text.clear();
                t->_selected = false;
                t->Show();
            } else if (e.down) {
                t->RemoveLast();
            }
            // Releases are claimed along with presses, though only presses edit.
            return true;
        }
        if (e.key == engine::Key::Left || e.key == engine::Key::Right) {
            if (e.down && t->_selected) {
                t->_selected = false; // keep the text, to edit its end
                t->Show();
            }
            return true;
        }
        if (e.key == engine::Key::Return) {
            if (e.down) t->Submit();
            return true;
        }
        return false;
    });
    _back = es->AddBackKeyListener([self] {
        TextEntry* t = self.Get();
        if (!t || !t->_editing) return false;
        t->Cancel();
        return true;
    });
    es->Devices().WantTextInput(true);
    Show();
}

bool TextEntry::Submit() {
    if (!_editing) return false;
    // A refusal leaves the text, selection and listeners as they were, so the player can go on
    // typing. Without a callback the text is accepted.
    if (onSubmit && !onSubmit(_text)) return false;
    End();
    return true;
}

void TextEntry::Cancel() {
    if (!_editing) return;
    _text = _before;
    End();
}

void TextEntry::End() {
    // Cleared first, so a Cancel or Submit made from onEnd returns at once instead of ending
    // twice.
    _editing = false;
    _selected = false;
    if (engine::EventSystem* es = engine::EventSystem::Current()) {
        es->Devices().RemoveListener(_listener);
        es->RemoveBackKeyListener(_back);
        es->Devices().WantTextInput(false);
    }
    _listener = _back = 0;
    Show();
    // Runs last, when the listeners are gone and the label has lost its caret, so the callback may
    // call Begin again.
    if (onEnd) onEnd();
}

void TextEntry::Append(const std::string& utf8) {
    // Whole characters only, up to the limit; line breaks and other control characters are dropped.
    size_t i = 0;
    while (i < utf8.size()) {
        size_t len = 1;
        while (i + len < utf8.size() && Continuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The limit is checked for each character, so an overlong paste keeps its beginning. Bytes
        // from 0x80 up pass as the start of multi-byte characters.
        if (c >= 0x20 && c != 0x7F && CountChars(_text) < maxChars) _text += utf8.substr(i, len);
        i += len;
    }
    Show();
}

void TextEntry::RemoveLast() {
    while (!_text.empty() && Continuation(static_cast<unsigned char>(_text.back()))) _text.pop_back();
    // The loop above removed the trailing bytes and this removes the first one: for C3 A9, A9 goes
    // and then C3.
    if (!_text.empty()) _text.pop_back();
    Show();
}

void TextEntry::Show() {
    if (label) label->SetText(_editing ? _text + Caret : _text);
    if (selection && !selection->IsDestroyed()) selection->SetActive(_editing && _selected);
}

} // namespace Arvella
