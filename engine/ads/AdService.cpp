/*
 * Turns the advertising enumerators into text, reads a banner position back from scene data, and
 * tells which platform the build is for. Printing and parsing banner positions share one table, so
 * both directions agree on the spelling. Nothing here keeps state between calls.
 */
#include "engine/ads/AdService.h"

#include <array>
#include <utility>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {
namespace {

// The size is written out, so a new position needs a row here and a larger count.
constexpr std::array<std::pair<BannerPosition, const char*>, 7> kBannerPositions{{
    {BannerPosition::TopLeft, "TopLeft"},
    {BannerPosition::TopCenter, "TopCenter"},
    {BannerPosition::TopRight, "TopRight"},
    {BannerPosition::BottomLeft, "BottomLeft"},
    {BannerPosition::BottomCenter, "BottomCenter"},
    {BannerPosition::BottomRight, "BottomRight"},
    {BannerPosition::Center, "Center"},
}};

}  // namespace

const char* AdErrorName(AdError error) {
  switch (error) {
    case AdError::NotInitialized: return "NotInitialized";
    case AdError::NotSupported: return "NotSupported";
    case AdError::InvalidArgument: return "InvalidArgument";
    case AdError::NoFill: return "NoFill";
    case AdError::NotReady: return "NotReady";
    case AdError::AlreadyShowing: return "AlreadyShowing";
    case AdError::Internal: return "Internal";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Internal";
}

const char* AdCompletionName(AdCompletion state) {
  switch (state) {
    case AdCompletion::Completed: return "Completed";
    case AdCompletion::Skipped: return "Skipped";
    case AdCompletion::Unknown: return "Unknown";
  }
  return "Unknown";
}

const char* BannerPositionName(BannerPosition position) {
  for (const auto& [value, name] : kBannerPositions)
    if (value == position) return name;
  return "BottomCenter";
}

// Settled by the preprocessor. On a Mac TARGET_OS_IPHONE is 0, so a desktop Mac build gets Other.
AppPlatform RunningPlatform() {
#if defined(__ANDROID__)
  return AppPlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return AppPlatform::IPhone;
#else
  return AppPlatform::Other;
#endif
}

// An empty result means success; out is written only on a match, which is case-sensitive. Names
// passed over are gathered on the way, so a failed search can list all seven.
std::string FieldTraits<BannerPosition>::Read(const Json& j, BannerPosition& out, RefResolver&) {
  if (!j.is_string()) return "expected a banner position name, got " + JsonTypeName(j);
  const auto text = j.get<std::string>();
  std::string names;
  for (const auto& [value, name] : kBannerPositions) {
    if (text == name) {
      out = value;
      return {};
    }
    names += names.empty() ? name : fmt::format(", {}", name);
  }
  return fmt::format("unknown banner position '{}' (one of {})", text, names);
}

}  // namespace eng
