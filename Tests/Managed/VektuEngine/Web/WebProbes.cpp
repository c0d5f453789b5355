// Native sides of VektuTests.Web.WebProbe: one loopback server for the program, the URL loader
// pumped until a download is done, the requests the server received, downloads that report no
// read access, the main thread's frame end, and the console.
#include "Platform/System/URLLoader.h"
#include "PlatformDependent/zIzedoRadiru/iPhoneWWW.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::unique_ptr<LoopbackHttp> gHttp;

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
    }
    void TearDown() override { gHttp.reset(); }
};

testing::Environment* const kWeb = testing::AddGlobalTestEnvironment(new WebEnvironment);

MonoString* URL(MonoString* path)
{
    return MonoStringNew(gHttp->URL(ScriptingStringToCpp(path)));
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

#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(Web, WebProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(Web, WebProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Web, WebProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(URL)
VEKTU_PROBE_REGISTRAR(PumpUntilDone)
VEKTU_PROBE_REGISTRAR(PumpUntilNoConnection)
VEKTU_PROBE_REGISTRAR(ConnectionCount)
VEKTU_PROBE_REGISTRAR(LastRequestMethod)
VEKTU_PROBE_REGISTRAR(LastRequestBody)
VEKTU_PROBE_REGISTRAR(LastRequestHeader)
VEKTU_PROBE_REGISTRAR(RequestCount)
VEKTU_PROBE_REGISTRAR(MakeRestrictedDownload)
VEKTU_PROBE_REGISTRAR(EndFrame)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Web_WebProbe_BeginConsole,
    Register_VektuTests_Web_WebProbe_EndConsole,
    Register_VektuTests_Web_WebProbe_URL,
    Register_VektuTests_Web_WebProbe_PumpUntilDone,
    Register_VektuTests_Web_WebProbe_PumpUntilNoConnection,
    Register_VektuTests_Web_WebProbe_ConnectionCount,
    Register_VektuTests_Web_WebProbe_LastRequestMethod,
    Register_VektuTests_Web_WebProbe_LastRequestBody,
    Register_VektuTests_Web_WebProbe_LastRequestHeader,
    Register_VektuTests_Web_WebProbe_RequestCount,
    Register_VektuTests_Web_WebProbe_MakeRestrictedDownload,
    Register_VektuTests_Web_WebProbe_EndFrame,
};
const BindingUnit kWebProbeUnit = {"WebProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gWebProbes(kWebProbeUnit);
} // namespace
