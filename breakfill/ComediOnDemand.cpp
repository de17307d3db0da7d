// The DAQ card library, loaded when the program first opens a card instead of at every start
// (see OnDemand.h).
#include <comedilib.h>

#include "breakfill/OnDemand.h"

namespace {

// Defines the comedi calls under their own names with C linkage, each handing its arguments to the
// single library of this family. A card is opened first, its subdevices are found and its channels
// configured, and the comedi_t handle is passed to each step until comedi_close.
BF_ON_DEMAND_FAMILY(comedi, "The DAQ card library (comedi)", "libcomedi.so.0")

} // namespace

extern "C" {

comedi_t* comedi_open(const char* fn)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_open, fn);
}

int comedi_close(comedi_t* it)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_close, it);
}

int comedi_errno(void)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_errno);
}

int comedi_loglevel(int loglevel)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_loglevel, loglevel);
}

const char* comedi_get_board_name(comedi_t* it)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_get_board_name, it);
}

// The search starts at subd, so passing the last result plus one finds the next match; -1 means
// none.
int comedi_find_subdevice_by_type(comedi_t* it, int type, unsigned int subd)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_find_subdevice_by_type, it, type, subd);
}

int comedi_get_n_channels(comedi_t* it, unsigned int subdevice)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_get_n_channels, it, subdevice);
}

int comedi_get_subdevice_type(comedi_t* it, unsigned int subdevice)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_get_subdevice_type, it, subdevice);
}

int comedi_dio_config(comedi_t* it, unsigned int subd, unsigned int chan, unsigned int dir)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_dio_config, it, subd, chan, dir);
}

// Bit n stands for channel base_channel + n: mask 0x05 with base 8 writes channels 8 and 10. On
// return, bits holds the states read back.
int comedi_dio_bitfield2(comedi_t* it, unsigned int subd, unsigned int write_mask, unsigned int* bits,
                         unsigned int base_channel)
{
    BF_ON_DEMAND_CALL(comedi(), comedi_dio_bitfield2, it, subd, write_mask, bits, base_channel);
}

} // extern "C"
