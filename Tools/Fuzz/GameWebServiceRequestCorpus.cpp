#include "Tools/Fuzz/GameWebServiceFuzzInput.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed inputs of the web service's request fuzzer, one file each, into the folder given
// as the only argument: every page's request as the game sends it (GETs without fields,
// url-encoded and multipart POSTs, signed requests with a right signature), several on one
// connection, and the refusals' shapes (a repeated field, a cut escape, a boundary missing or
// unterminated, a long header line, a body longer than it is).

namespace
{
std::string Post(const std::string& path, const std::string& type, const std::string& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Form(const std::string& path, const std::string& body)
{
    return Post(path, "application/x-www-form-urlencoded", body);
}

std::string Get(const std::string& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string Signed(const std::string& fields)
{
    const std::string secret = GameWebServiceFuzzFixtures().secret;
    return "name=ada&password=ada-password&number=77&signature=" +
           GameWebSignature("ada77" + secret) + "&" + fields;
}

std::string Multipart(const std::string& path, const std::string& parts)
{
    return Post(path, "multipart/form-data; boundary=\"b0b0\"", parts);
}

std::string Part(const std::string& name, const std::string& value, bool file)
{
    return "\r\n--b0b0\r\nContent-Type: application/octet-stream\r\nContent-Disposition: "
           "form-data; name=\"" +
           name + "\"" + (file ? "; filename=\"" + name + ".png\"" : "") + "\r\n\r\n" + value;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR";
    std::string startUp;
    for (const char* path : {"/site", "/menu/news", "/menu/servers", "/account/channel",
                             "/account/maps", "/account/myip", "/account/scores"})
        startUp += Get(path);
    const std::vector<std::string> seeds = {
        startUp,
        Form("/account/login", "name=ada&password=ada-password&platform=Phone"),
        Form("/account/register", "name=carol&password=c%20p+q") +
            Form("/account/login", "name=carol&password=c%20p+q&platform=P"),
        Form("/account/profile", Signed("player=bob")),
        Form("/account/friends", Signed("friends=bob%7Ccarol")) +
            Form("/account/profile", Signed("player=ada")),
        Form("/account/code", Signed("code=AB12")),
        Form("/account/kill", Signed("victim=bob&weapon=3")),
        Form("/account/platform", "platform=Phone&ip=127.0.0.1") +
            Form("/account/latency", "time=0.5") + Form("/account/scoreboard", "board=weekly"),
        Multipart("/account/screenshot",
                  Part("name", "ada", false) + Part("file", png, true) + "\r\n--b0b0--\r\n"),
        Multipart("/account/login", Part("name", "ada", false) +
                                        Part("password", "ada-password", false) +
                                        Part("platform", "P", false) + "\r\n--b0b0--\r\n"),
        Form("/account/login", "name=a&name=b"),
        Form("/account/login", "name=a%4"),
        Post("/account/login", "multipart/form-data", "--b0b0\r\n"),
        Multipart("/account/login", Part("name", "ada", false)),
        "GET /site HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n",
        "POST /account/login HTTP/1.1\r\nContent-Length: 50\r\n\r\nname=ada",
        Get("/maps/../secret") + Get("/menu/unknown") + Get("/account/nothing"),
    };
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        std::ofstream file(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary);
        file << seeds[i];
        if (!file)
            return 1;
    }
    return 0;
}
