// Labels cut to fit a narrow room so that the labels shown side by side still read apart:
// "More Fields" and "More Columns" become "More F…" and "More C…", not "Mo…" twice.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using TextWidthFunction = std::function<int(std::u16string_view)>;

// `text` whole when it is `room` wide or narrower. Else `text` cut with an ellipsis where
// the cut still tells it from every text of `others`: its head, taken at least up to the
// first letter no other text shares at that place, or a shorter head with the word that
// differs kept whole after the ellipsis ("Cust… 1:" beside "Custom 2:"), whichever keeps
// more of the text in `room`. When no such cut fits, the narrowest one; when none tells it
// apart (another text begins with the whole of it), the plain cut.
std::u16string CutApart(std::u16string_view text, std::span<const std::u16string> others, int room,
                        const TextWidthFunction& width);

}  // namespace platform
