// The step of a key exchange, 22 raised to a 160-bit exponent modulo RFC 2409's 768-bit prime,
// with its result as big-endian bytes:
// - BM_ModPow768_BigInteger: the client library's ModPow (32-bit words, Barrett reduction), one
//   managed call per power (BigIntegerScriptBench.cs).
// - BM_ModPow768_OpenSSL: libcrypto's BN_mod_exp on the same numbers.
// Both sides compute the same power, which the program checks before measuring.

#include "Bench/Managed/Parley3Vektu3D/ParleyScriptBench.h"
#include "Bench/Support/BenchAssembly.h"
#include "Runtime/Scripting/ScriptingArrays.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
const int kGenerator = 22;
const int kExponentBytes = 20;

// A fixed exponent of exactly 160 bits.
std::vector<uint8_t> Exponent()
{
    std::vector<uint8_t> bytes(kExponentBytes);
    for (int i = 0; i < kExponentBytes; ++i)
        bytes[i] = static_cast<uint8_t>(i * 97 + 13);
    bytes[0] |= 0x80;
    return bytes;
}

MonoMethod* BenchMethod(const char* name, int parameterCount)
{
    MonoClass* klass = FindParleyBenchClass("BigIntegerBench", kBenchAssembly);
    MonoMethod* method =
        klass != nullptr ? mono_class_get_method_from_name(klass, name, parameterCount) : nullptr;
    if (method == nullptr)
        std::abort();
    return method;
}

MonoObject* Invoke(MonoMethod* method, void** arguments)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        std::abort();
    return result;
}

std::vector<uint8_t> ManagedPower()
{
    MonoArray* bytes = reinterpret_cast<MonoArray*>(Invoke(BenchMethod("ModPow768", 0), nullptr));
    const uint8_t* elements = ScriptingArrayElements<uint8_t>(bytes);
    return std::vector<uint8_t>(elements, elements + mono_array_length_safe(bytes));
}

// The OpenSSL side's numbers, made once.
struct OpenSslPower
{
    BN_CTX* context = BN_CTX_new();
    BIGNUM* prime = BN_get_rfc2409_prime_768(nullptr);
    BIGNUM* generator = BN_new();
    BIGNUM* exponent = nullptr;
    BIGNUM* result = BN_new();

    OpenSslPower()
    {
        const std::vector<uint8_t> bytes = Exponent();
        exponent = BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
        BN_set_word(generator, kGenerator);
    }

    ~OpenSslPower()
    {
        BN_free(result);
        BN_free(exponent);
        BN_free(generator);
        BN_free(prime);
        BN_CTX_free(context);
    }

    std::vector<uint8_t> Compute()
    {
        BN_mod_exp(result, generator, exponent, prime, context);
        std::vector<uint8_t> bytes(BN_num_bytes(result));
        BN_bn2bin(result, bytes.data());
        return bytes;
    }
};

void BM_ModPow768_BigInteger(benchmark::State& state)
{
    MonoMethod* method = BenchMethod("ModPow768", 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Invoke(method, nullptr));
}

void BM_ModPow768_OpenSSL(benchmark::State& state)
{
    OpenSslPower power;
    for (auto _ : state)
        benchmark::DoNotOptimize(power.Compute());
}

BENCHMARK(BM_ModPow768_BigInteger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModPow768_OpenSSL)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartParleyScriptBench(kBenchAssembly))
        return 1;
    const std::vector<uint8_t> exponent = Exponent();
    void* arguments[1] = {
        CreateScriptingArray(exponent.data(), exponent.size(), mono_get_byte_class())};
    Invoke(BenchMethod("SetExponent", 1), arguments);
    if (ManagedPower() != OpenSslPower().Compute())
        return 1;
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
