#pragma once

// The reverse geocoder's endpoint on the "geocoder" role, shared by Geocoder and the tests.
namespace devserver::GeocoderEndpoints {

inline constexpr char kReverse[] = "/reverse_geocoding/v3/";

} // namespace devserver::GeocoderEndpoints
