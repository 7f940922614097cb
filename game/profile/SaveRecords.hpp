#pragma once
// The three record types of the save files and the six files that hold them.
// Member order is the declaration order of the record classes; the binary format writes every
// member of the type in this order, so it must not change.

#include <array>
#include <string_view>

#include "platform/save/Nrbf.hpp"

namespace saves {

using save::MemberShape;
using save::MemberType;

// Assembly name written into every record: the default name of a C# game's script assembly, so
// a C# build of the record classes reads our files without a custom binder.
inline constexpr std::string_view kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline constexpr std::string_view kSaveKull = "SaveKull";
inline constexpr std::string_view kSes = "Ses";
inline constexpr std::string_view kSaveGiris = "SaveGiris";

inline constexpr std::array<MemberShape, 42> kSaveKullMembers{{
    {"kullaniciAdi", MemberType::String},
    {"sifre", MemberType::String},
    {"otmGirs", MemberType::Boolean},
    {"bidahaGöstermes", MemberType::Boolean},
    {"bidahaGöstermes2", MemberType::Boolean},
    {"BaşarıPuanıS", MemberType::Int32},
    {"girişRekLods", MemberType::Int32},
    {"SeviyeS", MemberType::Int32},
    {"dörtKolayS", MemberType::Boolean},
    {"dörtZorS", MemberType::Boolean},
    {"beşKolayS", MemberType::Boolean},
    {"beşZorS", MemberType::Boolean},
    {"altıKolayS", MemberType::Boolean},
    {"altıZorS", MemberType::Boolean},
    {"yediKolayS", MemberType::Boolean},
    {"yediZorS", MemberType::Boolean},
    {"sekizKolayS", MemberType::Boolean},
    {"sekizZorS", MemberType::Boolean},
    {"dokuzKolayS", MemberType::Boolean},
    {"dokuzZorS", MemberType::Boolean},
    {"onKolayS", MemberType::Boolean},
    {"onZorS", MemberType::Boolean},
    {"onbirKolayS", MemberType::Boolean},
    {"onbirZorS", MemberType::Boolean},
    {"puanOnbinS", MemberType::Boolean},
    {"puan20binS", MemberType::Boolean},
    {"puan30binS", MemberType::Boolean},
    {"puan50binS", MemberType::Boolean},
    {"puan80binS", MemberType::Boolean},
    {"puan100binS", MemberType::Boolean},
    {"puan120bin1S", MemberType::Boolean},
    {"puan150binS", MemberType::Boolean},
    {"gün1s", MemberType::Boolean},
    {"gün3s", MemberType::Boolean},
    {"gün5s", MemberType::Boolean},
    {"gün10s", MemberType::Boolean},
    {"sonAds", MemberType::String},
    {"sonBaşarıs", MemberType::String},
    {"PuanlaReklamSayaçS", MemberType::Int32},
    {"giriş2xpS", MemberType::Boolean},
    {"sess", MemberType::Single},
    {"muss", MemberType::Single},
}};

static_assert(
    [] {
        for (const auto& m : kSaveKullMembers)
            if (m.name.empty()) return false;
        return true;
    }(),
    "every SaveKull member is listed");

inline constexpr std::array<MemberShape, 1> kSesMembers{{{"sesss", MemberType::Boolean}}};
inline constexpr std::array<MemberShape, 1> kSaveGirisMembers{{{"langIndexS", MemberType::Int32}}};

// File names, appended to the persistent data folder's path.
inline constexpr std::string_view kCredentialsFile = "/tamrevoska.gd";
inline constexpr std::string_view kSettingsFile = "/tamrevoso.gd";
inline constexpr std::string_view kAdvertsFile = "/tamrevosr.gd";
inline constexpr std::string_view kLastAchievementFile = "/tamrevossb.gd";
inline constexpr std::string_view kSoundFile = "/mezranisaveses.gd";
inline constexpr std::string_view kLanguageFile = "/lurfelang.gd";

}  // namespace saves
