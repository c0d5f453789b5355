#pragma once

#include "Tools/GameWebService/GameWebFixtures.h"

// The fixtures the web service's request fuzzer answers from, and that its seeds sign with: two
// accounts, maps, start-up texts and boards, without files.
inline GameWebFixtures GameWebServiceFuzzFixtures()
{
    GameWebFixtures fixtures;
    fixtures.secret = "fuzz-signing-text";
    fixtures.channel = "eu";
    for (const char* name : {"ada", "bob"})
    {
        GameWebAccount account;
        account.name = name;
        account.salt = "salt";
        account.passwordHash = HashGameWebPassword("salt", std::string(name) + "-password");
        account.rank = 3;
        account.friends = {"ada", "bob"};
        account.info = "{base}info";
        fixtures.accounts.push_back(account);
    }
    fixtures.maps = {"{base}maps/a{platform};1;2;3;4"};
    fixtures.menu["news"] = "news of {base}";
    fixtures.menu["servers"] = "{server}";
    fixtures.scoreboards["weekly"] = "ada 1";
    return fixtures;
}
