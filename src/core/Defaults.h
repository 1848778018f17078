#pragma once

// Values the system starts from where the data folder has none of its own.

// Service-charge password written when the setting is first created; the
// owner changes it in the settings window.
inline constexpr const char* kDefaultServiceChargePassword = "pukr";

// Default VAT rate in percent for new items and stock collectors.
inline constexpr double kDefaultVatRate = 27.0;

// Name of the database file inside the data folder.
inline constexpr const char* kDatabaseFileName = "zelmoone.sqlite";
