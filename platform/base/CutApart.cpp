#include "platform/base/CutApart.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

std::u16string_view TrimEnd(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// The longest head of `text` that fits `room` with its ellipsis (one letter at least).
std::u16string PlainCut(std::u16string_view text, int room, const TextWidthFunction& width) {
  for (size_t n = text.size(); n-- > 1;) {
    std::u16string cut(TrimEnd(text.substr(0, n)));
    cut += kEllipsis;
    if (width(cut) <= room) return cut;
  }
  return std::u16string(text.substr(0, 1)) + kEllipsis;
}

}  // namespace

std::u16string CutApart(std::u16string_view text, std::span<const std::u16string> others, int room,
                        const TextWidthFunction& width) {
  if (width(text) <= room) return std::u16string(text);
  // The place up to which a head must reach to differ from every other text.
  size_t differ = 0;
  for (const std::u16string& other : others) {
    if (other == text) continue;
    size_t same = 0;
    while (same < text.size() && same < other.size() && text[same] == other[same]) ++same;
    differ = std::max(differ, same);
  }
  if (differ >= text.size()) return PlainCut(text, room, width);
  struct Cut {
    std::u16string shown;
    size_t kept;  // letters of the text it shows
  };
  std::vector<Cut> cuts;
  for (size_t n = differ + 1; n < text.size(); ++n) {
    std::u16string_view head = text.substr(0, n);
    cuts.push_back({std::u16string(head) + kEllipsis, n});
  }
  // The word that differs, kept whole after a shortened head.
  const size_t word = text.find_last_of(u' ', differ) == std::u16string_view::npos
                          ? 0
                          : text.find_last_of(u' ', differ) + 1;
  if (word > 1) {
    std::u16string_view tail = text.substr(word);
    for (size_t n = 1; n + 1 < word; ++n) {
      std::u16string_view head = TrimEnd(text.substr(0, n));
      if (head.empty()) continue;
      cuts.push_back({std::u16string(head) + kEllipsis + u" " + std::u16string(tail), head.size() + tail.size()});
    }
  }
  std::optional<Cut> best;
  std::optional<std::pair<int, Cut>> narrowest;
  for (Cut& cut : cuts) {
    const int w = width(cut.shown);
    if (w <= room && (!best || cut.kept > best->kept)) best = cut;
    if (!narrowest || w < narrowest->first) narrowest = std::make_pair(w, cut);
  }
  return best ? best->shown : narrowest->second.shown;
}

}  // namespace platform
