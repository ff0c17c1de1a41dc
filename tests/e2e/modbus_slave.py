"""An independent Modbus serial slave for the end-to-end tests: pymodbus serving unit 1.

Holding registers 0x4700..0x4707 hold 250, 0xFFFF (-1), 3, 4, 5, 6, 7, 8; anything else is
unmapped and answered with exception 2. The pseudo-terminal is opened 8N1: it runs nothing else.
"""
import argparse
import logging

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.framer.ascii_framer import ModbusAsciiFramer
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.server import StartSerialServer

FIRST_REGISTER = 0x4700
VALUES = [250, 0xFFFF, 3, 4, 5, 6, 7, 8]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", required=True)
    parser.add_argument("--framing", choices=["ascii", "rtu"], required=True)
    args = parser.parse_args()
    logging.basicConfig(level=logging.ERROR)

    block = ModbusSequentialDataBlock(FIRST_REGISTER, list(VALUES))
    # zero_mode: register n is address n, as on the controllers.
    slave = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={1: slave}, single=False)
    framer = ModbusAsciiFramer if args.framing == "ascii" else ModbusRtuFramer
    StartSerialServer(context=context, framer=framer, port=args.port, baudrate=9600,
                      bytesize=8, parity="N", stopbits=1, timeout=0.05)


if __name__ == "__main__":
    main()
