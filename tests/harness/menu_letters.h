// The letters of a menu's items: each item of a popup needs one of its own, or Alt and the
// letter cannot reach it.
#pragma once
#include <windows.h>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "tests/harness/menu_step.h"

namespace vt {

// The letter after the first lone "&" of a menu text, upper-cased; 0 for none.
inline char MenuLetter(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; i++) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            i++;
            continue;
        }
        return (char)std::toupper((unsigned char)text[i + 1]);
    }
    return 0;
}

// A plain menu item's text, "&" marks kept; empty for a separator.
inline std::string PlainItemText(HMENU hMenu, int i)
{
    char text[256] = "";
    ::GetMenuStringA(hMenu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    return text;
}

// The items of the popup and of its submenus that lack a letter of their own, as
// "path: fault" lines. textOf reads an item's text; open (when set) is called before a
// submenu is read, as opening it would; `exempt` items may go without a letter.
inline void LetterFaults(HMENU hMenu, const std::string& path, std::vector<std::string>& faults,
                         const std::function<std::string(HMENU, int)>& textOf = PlainItemText,
                         const std::function<void(HMENU, int)>& open = nullptr,
                         const std::function<bool(HMENU, int)>& exempt = nullptr)
{
    std::map<char, std::string> owners;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub && open)
            open(hSub, i);
        std::string text = textOf(hMenu, i);
        if (text.empty())
            continue;
        std::string shown = detail::ShownText(text.c_str());
        char ch = MenuLetter(text);
        if (!ch) {
            if (!exempt || !exempt(hMenu, i))
                faults.push_back(path + shown + ": no letter");
        } else if (owners.count(ch)) {
            faults.push_back(path + "'" + std::string(1, ch) + "' for both " + owners[ch] + " and " + shown);
        } else {
            owners[ch] = shown;
        }
        if (hSub)
            LetterFaults(hSub, path + shown + " > ", faults, textOf, open, exempt);
    }
}

}  // namespace vt
