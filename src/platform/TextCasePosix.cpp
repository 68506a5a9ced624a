/*
 * Lowers a code point through a C.UTF-8 locale object that is built on the first call and reused
 * by later ones; the process's own locale is left alone.
 */
#include "TextCaseMapping.h"

#include "AsciiCase.h"
#include "TextCase.h"

#include <locale.h>
#include <wctype.h>

#include <memory>
#include <type_traits>

namespace {

struct LocaleDeleter {
    void operator()(std::remove_pointer_t<locale_t>* locale) const noexcept { freelocale(locale); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

}  // namespace

char32_t LowerCodePoint(char32_t code) noexcept {
    // C.UTF-8 maps every script, whatever locale the process runs under.
    static const LocaleHandle locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
    if (locale) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), locale.get()));
    // Without that locale only the letters A to Z change.
    return AsciiLower(code);
}
