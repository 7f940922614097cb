#pragma once
// A runtime whose data folder and config folder (protected key storage) are temporary, with
// the log kept in memory. `install(n)` gives installation n its own pair of folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Runtime.hpp"
#include "platform/save/Files.hpp"
#include "platform/save/Nrbf.hpp"
#include "tests/support/TempDir.hpp"

class GameSaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) savedXdg_ = xdg;
        install(0);
    }
    void TearDown() override {
        rt_.reset();
        savedXdg_ ? ::setenv("XDG_CONFIG_HOME", savedXdg_->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    }

    // A fresh runtime for installation n (n > 0 is "another device"): its own data and config folders.
    engine::Runtime& install(int n) {
        rt_.reset();
        data_ = dir_.file("data" + std::to_string(n));
        config_ = dir_.file("config" + std::to_string(n));
        std::filesystem::create_directories(data_);
        ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        return restart();
    }
    // A fresh runtime on the same installation, as after quitting and starting the game again.
    engine::Runtime& restart() {
        rt_.reset();
        rt_ = std::make_unique<engine::Runtime>();
        rt_->setDataFolder(std::make_unique<engine::FixedDataFolder>(data_));
        logs_ = &rt_->setLogSink(std::make_unique<engine::MemoryLogSink>());
        return *rt_;
    }

    engine::Runtime& rt() { return *rt_; }
    engine::MemoryLogSink& logs() { return *logs_; }
    std::string path(std::string_view file) const { return data_ + std::string(file); }
    const std::string& dataFolder() const { return data_; }
    std::string keyFolder() const { return config_ + "/tebrun"; }

    std::vector<std::uint8_t> bytesOf(std::string_view file) const {
        auto r = save::readFile(path(file), save::kMaxRecordBytes);
        return r.ok() ? r.value().bytes : std::vector<std::uint8_t>{};
    }
    bool exists(std::string_view file) const { return std::filesystem::exists(path(file)); }
    std::optional<save::Record> recordOf(std::string_view file) const {
        auto r = save::decode(bytesOf(file));
        if (!r.ok()) return std::nullopt;
        return r.value();
    }
    void put(std::string_view file, const std::vector<std::uint8_t>& bytes) const {
        ASSERT_TRUE(save::writeFileAtomic(path(file), bytes).ok());
    }
    void put(std::string_view file, const save::Record& record) const {
        auto bytes = save::encode(record);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        put(file, bytes.value());
    }

    support::TempDir dir_;

private:
    std::optional<std::string> savedXdg_;
    std::string data_, config_;
    std::unique_ptr<engine::Runtime> rt_;
    engine::MemoryLogSink* logs_{nullptr};
};
