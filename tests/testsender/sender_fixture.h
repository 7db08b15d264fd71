#pragma once

#include "tests/support/files.h"
#include "common/error.h"
#include "testsender/core/test_sender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veska::testsender::test {

// The window's controls as plain texts and states, with the boxes it showed.
class RecordingView : public TestSenderView
{
public:
    std::string text(int id) const override
    {
        auto it = texts.find(id);
        return it == texts.end() ? initialText(id) : it->second;
    }
    void setText(int id, std::string_view cp1252) override { texts[id] = std::string(cp1252); }
    bool isChecked(int id) const override { return checked.count(id) && checked.at(id); }
    void setChecked(int id, bool on) override { checked[id] = on; }
    void setTimer(Timer timer, unsigned intervalMs) override { timers[timer] = intervalMs; }
    void showError(const std::string &utf8) override { errors.push_back(withFullStop(utf8)); }

    std::map<int, std::string> texts;
    std::map<int, bool> checked;
    std::map<Timer, unsigned> timers;   // what the platform timer ticks at now
    std::vector<std::string> errors;
};

// A socket that is connected once opened, unless told otherwise, and keeps
// every string it was given.
class RecordingSocket : public SenderSocket
{
public:
    void open(const std::string &host) override
    {
        if (openError)
            throw Error(*openError);
        hosts.push_back(host);
        connected = true;
    }
    SendResult send(std::string_view bytes, int &code) override
    {
        if (!connected)
            return SendResult::NotConnected;
        if (failWith) {
            code = *failWith;
            connected = false;
            return SendResult::Failed;
        }
        sent.emplace_back(bytes);
        return SendResult::Sent;
    }

    std::optional<std::string> openError;
    std::optional<int> failWith;
    bool connected = false;
    std::vector<std::string> hosts;
    std::vector<std::string> sent;
};

// Minima all 0, so every current value field starts at "0".
inline const std::string kZeroMinima = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17";
inline const std::string kDefaults = "0\r\n2\r\n5\r\n4\r\n1\r\n40\r\n6\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17";

// A fresh temporary folder, removed at the end.
using TempFolder = veska::test::TempDir;

inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test sender's window on a program folder of its own, created as the
// program creates it.
class Sender
{
public:
    // No settings text leaves the folder without settings.cfg.
    explicit Sender(std::optional<std::string> settings = kZeroMinima, std::filesystem::path folder = {})
        : folder_(folder.empty() ? dir.path() : folder)
    {
        if (settings)
            std::ofstream(settingsPath(), std::ios::binary) << *settings;
        window = std::make_unique<TestSender>(view, socket, folder_);
        window->FormCreate();
    }

    std::filesystem::path settingsPath() const { return folder_ / "settings.cfg"; }
    std::string savedSettings() const { return readFile(settingsPath()); }
    std::string edit(int n) const { return view.text(ctl::edit(n)); }
    void type(int edit, const std::string &text) { view.setText(ctl::edit(edit), text); }
    // A click on lamp box n (1 to 32): the box changes, then its handler runs.
    void click(int box)
    {
        view.setChecked(ctl::checkBox(box), !view.isChecked(ctl::checkBox(box)));
        window->CheckBoxClick(box);
    }
    void press(int button)
    {
        switch (button) {
        case 1: window->Button1Click(); break;
        case 2: window->Button2Click(); break;
        case 3: window->Button3Click(); break;
        case 4: window->Button4Click(); break;
        case 5: window->Button5Click(); break;
        case 6: window->Button6Click(); break;
        default: FAIL() << "no button " << button;
        }
    }
    // Ticks the sweep by hand and collects what row's current value field shows.
    std::vector<std::string> ticks(int row, int count)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            window->Timer1Timer();
            shown.push_back(view.text(ctl::currentField(row)));
        }
        return shown;
    }

    TempFolder dir;
    RecordingView view;
    RecordingSocket socket;
    std::unique_ptr<TestSender> window;

private:
    std::filesystem::path folder_;
};

} // namespace veska::testsender::test
