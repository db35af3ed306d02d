#pragma once

// The literacy endpoints of the education server as they reach the devserver. The
// education base ends in "/" and the application's paths begin with "/", so they arrive
// with two slashes.
namespace devserver::LiteracyEndpoints {

inline constexpr char kRole[] = "education";
inline constexpr char kList[] = "/qovd_cms//getPhecmsLiteracyListToInterface";
inline constexpr char kDetail[] = "/qovd_cms//getPhecmsLiteracyByWordCodeToInterface";
inline constexpr char kSearch[] = "/qovd_cms//getPhecmsLiteracyByWordToInterface";

// The demo characters, relative to the data folder.
inline constexpr char kWordsFile[] = "education/literacy/words.json";

} // namespace devserver::LiteracyEndpoints
