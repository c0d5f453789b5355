#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
// Seconds without a byte in either direction after which a request fails, as on the phone.
const double kURLLoaderIdleTimeout = 60.0;
// Redirects followed before a request fails.
const int kURLLoaderMaxRedirects = 20;

// One request. The URL carries no user info (SplitURLUserInfo takes it out); the user and the
// password answer whatever authentication the URL's own host asks for, and no other host's.
struct URLRequest
{
    std::string url;
    // A POST sends the body and the headers, in the order given; a GET sends neither. The
    // loader frames and addresses the request itself: "Content-Length" goes out with the body's
    // own length, "Transfer-Encoding" and "Host" are never sent as given.
    bool post = false;
    std::vector<unsigned char> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string user;
    std::string password;
    double idleTimeoutSeconds = kURLLoaderIdleTimeout;
};

// Receives the events of one request, always on the thread that pumps the loader, in this order:
// the response once, data chunks, then the finish or the failure. Nothing arrives after a cancel.
class URLLoaderDelegate
{
public:
    // The final response's announced length; 0 when it announced none.
    virtual void DidReceiveResponse(uint64_t expectedLength) = 0;
    virtual void DidReceiveData(const void* bytes, size_t length) = 0;
    virtual void DidFinishLoading() = 0;
    // A readable text of what went wrong; the last event of the request.
    virtual void DidFailWithError(const std::string& description) = 0;

protected:
    ~URLLoaderDelegate() = default;
};

typedef uint64_t URLConnectionID;

// The system's URL loading: requests over http, https and file, run by Pump on the one thread
// that uses the loader (the main thread). Redirects are followed up to kURLLoaderMaxRedirects, to
// http and https only; the server's certificate and host name are always checked against the
// system's trusted authorities; the HTTP status is not examined, so an error page arrives as
// data; proxies come from the environment. A request's problems (a bad header, an unsupported
// scheme, a refused connection, an idle timeout) all end it through DidFailWithError from a
// later Pump, never from Start.
class URLLoader
{
public:
    // The delegate must live until the request's last event or its Cancel.
    static URLConnectionID Start(const URLRequest& request, URLLoaderDelegate* delegate);
    // Ends the request at once without another event; an ended or unknown ID is ignored. May be
    // called from the delegate's own events.
    static void Cancel(URLConnectionID connection);
    // Moves every request on as far as it can without waiting and delivers its events.
    static void Pump();
    // Waits until a request has something to do, at most the given time; for blocking waits,
    // which call Pump around it.
    static void WaitForActivity(double maxSeconds);
    // Requests started and not yet ended.
    static size_t GetConnectionCount();

    // Tests only: connect every host and port to this "host:port" (empty to stop), so that
    // redirects in made-up replies never leave the machine.
    static void SetConnectEveryHostToForTesting(const std::string& hostAndPort);
};
} // namespace platform
