// Native sides of VektuTests.Web.WebProbe: one loopback server for the program (with a PNG and a
// JPEG file among its fixtures) and the game's web service on its shipped fixtures, one headless
// graphics device for the textures of downloads, the URL loader pumped until a download is done,
// the requests the server received, downloads that report no read access, what a downloaded texture
// holds, the main thread's frame end, and the console.
#include "External/shadeform/Library/shadeform.h"
#include "Platform/System/URLLoader.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneWWW.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ImageFileWriters.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/GameWebService/GameWebService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<LoopbackHttp> gHttp;
std::unique_ptr<HeadlessGfxDevice> gDevice;
std::unique_ptr<GameWebService> gGameWeb;

// The game's web service on its shipped fixtures, screenshots counted.
std::unique_ptr<GameWebService> StartGameWebService()
{
    GameWebServiceOptions options;
    std::string error;
    if (!LoadGameWebFixtures(GetSourceFolderForTests() + "/Tools/GameWebService/Fixtures",
                             &options.fixtures, &error))
        ADD_FAILURE() << error;
    return std::make_unique<GameWebService>(options);
}

// A 3 x 2 PNG: red, green, blue over black, grey, white (rows from the top).
std::string PNGFixture()
{
    PNGFileSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 128, 128, 128, 255, 255, 255};
    const std::vector<uint8_t> file = WritePNGFile(spec);
    return std::string(file.begin(), file.end());
}

// A 16 x 8 JPEG of one grey.
std::string JPEGFixture()
{
    const std::vector<uint8_t> file = WriteJPEGFile(16, 8, 1, std::vector<uint8_t>(16 * 8, 200));
    return std::string(file.begin(), file.end());
}

WWW*& Handle(MonoObject* www)
{
    return *reinterpret_cast<WWW**>(reinterpret_cast<char*>(www) + sizeof(MonoObject));
}

std::string Unescape(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            result += ' ';
        else if (text[i] == '%' && i + 2 < text.size())
        {
            result += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            result += text[i];
    }
    return result;
}

// "name=value" lines of an url-encoded body.
std::string ParseUrlEncoded(const std::string& body)
{
    std::string fields;
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        fields += Unescape(pair.substr(0, equals)) + "=" + Unescape(pair.substr(equals + 1)) + "\n";
        start = end + 1;
    }
    return fields;
}

// "name=value" lines of a multipart body: every part between two delimiters, its name from its
// disposition header, its value after the blank line.
std::string ParseMultipart(const std::string& body, const std::string& boundary)
{
    const std::string delimiter = "\r\n--" + boundary;
    std::string fields;
    size_t part = body.find(delimiter);
    while (part != std::string::npos && body.compare(part + delimiter.size(), 2, "--") != 0)
    {
        const size_t headersStart = part + delimiter.size() + 2;
        const size_t headersEnd = body.find("\r\n\r\n", headersStart);
        const size_t next = body.find(delimiter, headersEnd);
        if (headersEnd == std::string::npos || next == std::string::npos)
            return fields + "malformed\n";
        const std::string headers = body.substr(headersStart, headersEnd - headersStart);
        const size_t nameStart = headers.find("name=\"") + 6;
        const std::string name =
            headers.substr(nameStart, headers.find('"', nameStart) - nameStart);
        fields += name + "=" + body.substr(headersEnd + 4, next - headersEnd - 4) + "\n";
        part = next;
    }
    return fields;
}

void ParseForm(const HttpRequest& request, HttpReply& reply)
{
    const std::string* type = request.FindHeader("Content-Type");
    const std::string marker = "boundary=\"";
    std::string fields;
    if (type != nullptr && type->find(marker) != std::string::npos)
    {
        const size_t start = type->find(marker) + marker.size();
        fields = ParseMultipart(request.body, type->substr(start, type->find('"', start) - start));
    }
    else
        fields = ParseUrlEncoded(request.body);
    reply.Send(200, fields);
}

class WebEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        InitializeObjectModelForTests();
        gHttp = std::make_unique<LoopbackHttp>();
        gHttp->server.Handle("/form", ParseForm);
        gHttp->AddFixture("text.txt", "plain text");
        gHttp->AddFixture("image.png", PNGFixture());
        gHttp->AddFixture("image.jpg", JPEGFixture());
        gGameWeb = StartGameWebService();
        gDevice = std::make_unique<HeadlessGfxDevice>(16, 16);
        ShadeForm::InitShadeForm();
    }
    void TearDown() override
    {
        ShadeForm::CleanupShadeForm();
        gDevice.reset();
        gGameWeb.reset();
        gHttp.reset();
    }
};

// The script manager gives downloaded textures their twins.
testing::Environment* const kScripts =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);
testing::Environment* const kWeb = testing::AddGlobalTestEnvironment(new WebEnvironment);

MonoString* URL(MonoString* path)
{
    return MonoStringNew(gHttp->URL(ScriptingStringToCpp(path)));
}

MonoString* GameWebURL(MonoString* path)
{
    return MonoStringNew(gGameWeb->GetBaseURL() + ScriptingStringToCpp(path));
}

int GameWebScreenshotCount()
{
    return gGameWeb->GetContract().GetScreenshotCount();
}

MonoBoolean PumpUntilDone(MonoObject* www)
{
    WWW* download = Handle(www);
    return download != nullptr && PumpURLLoaderUntil([download] { return download->IsDone(); });
}

MonoBoolean PumpUntilNoConnection()
{
    return PumpURLLoaderUntil([] { return platform::URLLoader::GetConnectionCount() == 0; });
}

int ConnectionCount()
{
    return static_cast<int>(platform::URLLoader::GetConnectionCount());
}

const HttpRequest* LastRequest()
{
    static HttpRequest last;
    const std::vector<HttpRequest> requests = gHttp->server.GetRequests();
    if (requests.empty())
        return nullptr;
    last = requests.back();
    return &last;
}

MonoString* LastRequestMethod()
{
    const HttpRequest* request = LastRequest();
    return MonoStringNew(request != nullptr ? request->method : "");
}

MonoArray* LastRequestBody()
{
    const HttpRequest* request = LastRequest();
    const std::string body = request != nullptr ? request->body : "";
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), body.size());
    if (!body.empty())
        memcpy(mono_array_addr_with_size(array, 1, 0), body.data(), body.size());
    return array;
}

// Null when the last request had no header of that name.
MonoString* LastRequestHeader(MonoString* name)
{
    const HttpRequest* request = LastRequest();
    const std::string* value =
        request != nullptr ? request->FindHeader(ScriptingStringToCpp(name)) : nullptr;
    return value != nullptr ? MonoStringNew(*value) : nullptr;
}

int RequestCount(MonoString* path)
{
    return gHttp->server.GetRequestCount(ScriptingStringToCpp(path));
}

// A platform download from which the server has given no access.
class RestrictedDownload : public iPhoneWWW
{
public:
    explicit RestrictedDownload(const char* url)
        : iPhoneWWW(url, nullptr, -1, WWWHeaders(), false, 0)
    {
    }
    int GetSecurityPolicy() override { return 0; }
};

// Gives a managed WWW made without its constructor a restricted download of the URL.
void MakeRestrictedDownload(MonoObject* www, MonoString* url)
{
    WWW* download = VEKTU_NEW(RestrictedDownload, kMemDefault)(ScriptingStringToCpp(url).c_str());
    download->Retain();
    Handle(www) = download;
}

void EndFrame()
{
    WWW::ProcessQueuedReleases();
}

// "<width>x<height> format <code>", then what of it may be read: "readable" or "not readable",
// "no pixels" once they were given up, "read denied" and "screen denied" when access is
// refused. Empty for no texture.
MonoString* TextureInfo(MonoObject* texture)
{
    const Texture2D* image = Reference<Texture2D>(texture).GetPtr();
    if (image == nullptr)
        return MonoStringNew("");
    std::string info = std::to_string(image->GetDataWidth()) + "x" +
                       std::to_string(image->GetDataHeight()) + " format " +
                       std::to_string(image->GetTextureFormat()) +
                       (image->IsReadable() ? " readable" : " not readable");
    if (image->GetRawImageData() == nullptr)
        info += " no pixels";
    if (!image->IsReadAllowed())
        info += " read denied";
    if (!Texture2D::s_ScreenReadAllowed)
        info += " screen denied";
    return MonoStringNew(info);
}

// The texel as "r g b a" bytes, y counted from the top of the picture.
MonoString* TexturePixel(MonoObject* texture, int x, int y)
{
    const Texture2D& image = Reference<Texture2D>(texture).GetReference();
    const ColorRGBAf colour = image.GetPixel(0, x, image.GetDataHeight() - 1 - y);
    std::string bytes;
    for (float channel : {colour.r, colour.g, colour.b, colour.a})
        bytes += (bytes.empty() ? "" : " ") + std::to_string(std::lround(channel * 255.0F));
    return MonoStringNew(bytes);
}

void AllowScreenReading()
{
    Texture2D::s_ScreenReadAllowed = true;
}

#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(Web, WebProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(Web, WebProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Web, WebProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(URL)
VEKTU_PROBE_REGISTRAR(GameWebURL)
VEKTU_PROBE_REGISTRAR(GameWebScreenshotCount)
VEKTU_PROBE_REGISTRAR(PumpUntilDone)
VEKTU_PROBE_REGISTRAR(PumpUntilNoConnection)
VEKTU_PROBE_REGISTRAR(ConnectionCount)
VEKTU_PROBE_REGISTRAR(LastRequestMethod)
VEKTU_PROBE_REGISTRAR(LastRequestBody)
VEKTU_PROBE_REGISTRAR(LastRequestHeader)
VEKTU_PROBE_REGISTRAR(RequestCount)
VEKTU_PROBE_REGISTRAR(MakeRestrictedDownload)
VEKTU_PROBE_REGISTRAR(EndFrame)
VEKTU_PROBE_REGISTRAR(TextureInfo)
VEKTU_PROBE_REGISTRAR(TexturePixel)
VEKTU_PROBE_REGISTRAR(AllowScreenReading)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Web_WebProbe_BeginConsole,
    Register_VektuTests_Web_WebProbe_EndConsole,
    Register_VektuTests_Web_WebProbe_URL,
    Register_VektuTests_Web_WebProbe_GameWebURL,
    Register_VektuTests_Web_WebProbe_GameWebScreenshotCount,
    Register_VektuTests_Web_WebProbe_PumpUntilDone,
    Register_VektuTests_Web_WebProbe_PumpUntilNoConnection,
    Register_VektuTests_Web_WebProbe_ConnectionCount,
    Register_VektuTests_Web_WebProbe_LastRequestMethod,
    Register_VektuTests_Web_WebProbe_LastRequestBody,
    Register_VektuTests_Web_WebProbe_LastRequestHeader,
    Register_VektuTests_Web_WebProbe_RequestCount,
    Register_VektuTests_Web_WebProbe_MakeRestrictedDownload,
    Register_VektuTests_Web_WebProbe_EndFrame,
    Register_VektuTests_Web_WebProbe_TextureInfo,
    Register_VektuTests_Web_WebProbe_TexturePixel,
    Register_VektuTests_Web_WebProbe_AllowScreenReading,
};
const BindingUnit kWebProbeUnit = {"WebProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gWebProbes(kWebProbeUnit);
} // namespace
