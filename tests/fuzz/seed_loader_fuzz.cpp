// The dev cloud's seed and data files: documents, relative entries and their bounds.
#include "devcloud/seed_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const devcloud::SeedContext context{QDate(2031, 3, 5), QStringLiteral("http://127.0.0.1:8790")};
    QString error;
    const auto documents = devcloud::readSeed(fuzz_support::bytes(data, size), context, &error);
    if (documents && documents->size() > devcloud::maxSeedDocuments) __builtin_trap();
    return 0;
}
