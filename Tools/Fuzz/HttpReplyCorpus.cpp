#include <cstdio>
#include <string>

// Writes the seed replies of the HTTP reply fuzzer, one file each, into the folder given as the
// only argument: the shapes of reply a download meets (with and without a length, chunked, error
// pages, redirects, challenges, interim replies, lengths that lie) and bodies that begin like a
// stream container.

namespace
{
const char* const kSeeds[] = {
    "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
    "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nno length, ends with the connection",
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffff\r\nshort\r\n",
    "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
    "HTTP/1.1 302 Found\r\nLocation: http://elsewhere.invalid:8080/next\r\nContent-Length: "
    "0\r\n\r\n",
    "HTTP/1.1 301 Moved\r\nLocation: /same/host\r\n\r\n",
    "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n",
    "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\nContent-Length: "
    "6\r\n\r\ndenied",
    "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"x\", nonce=\"abc\", "
    "qop=\"auth\"\r\n"
    "Content-Length: 0\r\n\r\n",
    "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
    "HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\nfar less than announced",
    "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nx",
    "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nnegative",
    "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 7\r\n\r\nabcdefg",
    "HTTP/1.0 200 OK\r\n\r\nold server",
    "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08\x00",
    "HTTP/1.1 200\r\n\r\n",
    "garbage instead of a status line\r\n\r\n",
    "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nVektuRaw",
};

void Write(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// A reply whose body begins with a whole container header: signature, version 3, two texts, the
// uninterpreted value, header size, one level of one, the level's ends, complete size, directory
// size.
std::string ContainerReply(const char* signature)
{
    std::string body(signature, 9);
    auto number = [&body](unsigned value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            body += static_cast<char>((value >> shift) & 0xFF);
    };
    number(3);
    body += std::string("3.x\0"
                        "3.5.2f2\0",
                        12);
    number(0);
    const unsigned headerSize = static_cast<unsigned>(body.size()) + 4 * 6 + 8;
    number(headerSize);
    number(1);
    number(1);
    number(64);
    number(64);
    number(headerSize + 64);
    number(60);
    body.resize(headerSize + 64, '\0');
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    int index = 0;
    for (const char* seed : kSeeds)
        Write(folder + "/seed" + std::to_string(index++), seed);
    Write(folder + "/seed" + std::to_string(index++), ContainerReply("VektuRaw"));
    Write(folder + "/seed" + std::to_string(index++), ContainerReply("VektuWeb"));
    return 0;
}
