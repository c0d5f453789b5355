#pragma once

#include <map>
#include <string>
#include <vector>

// A player of the fixtures: the password only as the hex SHA-256 of the salt followed by it.
struct GameWebAccount
{
    std::string name;
    std::string salt;
    std::string passwordHash;
    int rank = 0;
    std::vector<std::string> friends;
    std::string info;
    std::string extra;
};

// What the service answers from, read once at start from a fixture folder. Texts keep their
// "{base}" and "{NAME}" placeholders; the service fills them in as it answers.
struct GameWebFixtures
{
    std::string secret;
    bool portal = false;
    std::string channel;
    std::vector<GameWebAccount> accounts;
    // One "URL;counter;counter;counter;counter" record a line.
    std::vector<std::string> maps;
    // By start-up request name; absent files are not there.
    std::map<std::string, std::string> menu;
    // By board name, in name order.
    std::map<std::string, std::string> scoreboards;
};

// The thirteen start-up texts the front end asks for, in its order.
const std::vector<std::string>& GetGameWebMenuNames();

// False with "FILE:LINE: reason" (or "FILE: reason") when a file is missing or damaged.
bool LoadGameWebFixtures(const std::string& folder, GameWebFixtures* fixtures, std::string* error);

// The hex SHA-256 of the salt followed by the password, as accounts.txt keeps it.
std::string HashGameWebPassword(const std::string& salt, const std::string& password);
// The lower-case hex MD5 of the text written twice in a row, as the game signs its requests.
std::string GameWebSignature(const std::string& text);
// True when the text holds no control characters, as every one-line field of the service.
bool IsGameWebPlainText(const std::string& text);
