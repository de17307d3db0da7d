// Hardware settings files: any bytes are read or refused; a taken file leaves every card
// within the limits, a refused one leaves the line table as it was.
#include "fuzz/FuzzSupport.h"

#include "breakfill/players/hardware/HardwareSettingsFN.h"

using namespace Hardware3_FN;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = bffuzz::Scratch("Hardware.ini");
    bffuzz::WriteFile(path, bffuzz::Bytes(data, size));
    ResetHardwareCards();
    Card(2).CardType = hctSerial;
    Card(2).DeviceNumber = 7;
    const bool taken = HardwareSettingsFN::LoadHardwareSettings(path, true);
    if (taken) {
        for (qint16 card = 1; card <= MaxCards; ++card)
            BF_FUZZ_CHECK(CheckHardwareCard(card, Card(card), nullptr));
    } else {
        BF_FUZZ_CHECK(Card(2).CardType == hctSerial && Card(2).DeviceNumber == 7);
        BF_FUZZ_CHECK(Card(1).CardType == hctNotInUse && Card(3).CardType == hctNotInUse);
    }
    return 0;
}
