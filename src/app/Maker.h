#pragma once

// The maker's contact details, shown in the About box and kept in the splash.
namespace pq::app::maker {

inline constexpr char Name[] = "Orvane";
inline constexpr char MailAddress[] = "support@orvane.example.com";
inline constexpr char PostalAddress[] = "Orvane House, 14 Quarry Lane\nMillbrook, Springfield\nPIN 400 021";
inline constexpr char Telephone[] = "+1 555 0147";

} // namespace pq::app::maker
