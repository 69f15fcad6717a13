/* A 32-bit DOS program: the real-mode stub with its MZ header, which is
   all DOS loads, and the 32-bit image behind it in the file, which the
   stub copies into an XMS block (dos/runtime/stub_dos32.S).

   The stub is one segment (code, data, its BSS and stack), followed in
   its memory block by the transfer buffer. The image's addresses are
   offsets from the XMS block's start, where the flat segments begin:
   a header at 0 (nothing lies at the null pointer), code, read-only data,
   data, then BSS, stack and heap; the block is that long.
   Set with --defsym: vs_stack_bytes, vs_heap_bytes. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(vs_stub_start)

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                         /* "MZ" */
    SHORT(vs_stub_load_bytes % 512)       /* bytes in the last page */
    SHORT((vs_stub_load_bytes + 511) / 512) /* pages: the stub only */
    SHORT(0)                              /* relocation entries */
    SHORT(2)                              /* header paragraphs */
    SHORT(vs_stub_extra_paragraphs)       /* least memory beyond the stub */
    SHORT(vs_stub_extra_paragraphs)       /* and the most */
    SHORT(0)                              /* SS, relative to the stub */
    SHORT(vs_stub_stack_top)              /* SP */
    SHORT(0)                              /* checksum */
    SHORT(vs_stub_start)                  /* IP */
    SHORT(0)                              /* CS */
    SHORT(0x1C)                           /* relocation table */
    SHORT(0)                              /* overlay */
    . = 32;
  }

  .stub 0 : AT(32)
  {
    KEEP(*(.stub.text))
    KEEP(*(.stub.data))
    . = ALIGN(16);
  }
  vs_stub_file_bytes = SIZEOF(.stub);

  .stub_bss (NOLOAD) :
  {
    *(.stub.bss)
    . = ALIGN(16);
    vs_stub_stack_top = .;
  }
  /* What stays of the program while a launched one runs. */
  vs_stub_resident_end = ADDR(.stub_bss) + SIZEOF(.stub_bss);

  /* The image starts with an ELF header and one program header that give
     its extent in the file, so that a reader of the file that passes over
     an MZ load image and an ELF image (the catalogue search) finds what is
     appended behind it. Its first 16 bytes are the null pointer's guard. */
  .image 0 : AT(32 + vs_stub_file_bytes)
  {
    vs_null_guard = .;
    BYTE(0x7F) BYTE(0x45) BYTE(0x4C) BYTE(0x46)   /* "\x7FELF" */
    BYTE(1) BYTE(1) BYTE(1) BYTE(0)               /* 32-bit, little-endian, version 1 */
    LONG(0) LONG(0)
    SHORT(2) SHORT(3) LONG(1)                     /* an i386 executable */
    LONG(vs_start32)                              /* entry */
    LONG(52) LONG(0) LONG(0)                      /* program headers at 52, no sections */
    SHORT(52) SHORT(32) SHORT(1) SHORT(40) SHORT(0) SHORT(0)
    LONG(1) LONG(0) LONG(0) LONG(0)               /* loaded: the image's file bytes */
    LONG(vs_image_file_bytes) LONG(vs_heap_end) LONG(7) LONG(16)
    . = ALIGN(16);
    KEEP(*(.text.start32))
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
    . = ALIGN(16);
    vs_code_end = .;
    *(.rodata .rodata.*)
    *(.data.rel.ro .data.rel.ro.*)
    *(.data .data.*)
    . = ALIGN(4);
    vs_init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    vs_init_array_end = .;
    vs_fini_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*)))
    KEEP(*(.fini_array))
    vs_fini_array_end = .;
    . = ALIGN(16);
  }
  vs_image_file_bytes = SIZEOF(.image);

  .bss (NOLOAD) :
  {
    vs_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    vs_bss_end = .;
  }

  .debug_info 0 : { *(.debug_info) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line) }
  .debug_line_str 0 : { *(.debug_line_str) }
  .debug_str 0 : { *(.debug_str) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_loclists 0 : { *(.debug_loclists) }
  .debug_rnglists 0 : { *(.debug_rnglists) }
  .debug_frame 0 : { *(.debug_frame) }

  .got : { *(.got) *(.got.plt) *(.igot.plt) *(.iplt) }
  ASSERT(SIZEOF(.got) == 0, "position-independent code: build without -fpic")
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group) *(.rel.*) }

  vs_code_bytes = vs_code_end;
  vs_data_bytes = vs_image_file_bytes - vs_code_end;
  vs_bss_bytes = vs_bss_end - vs_bss_start;
  vs_stack_top = vs_bss_end + ((vs_stack_bytes + 15) & ~15);
  vs_heap_start = vs_stack_top;
  vs_heap_end = vs_heap_start + vs_heap_bytes;
  vs_image_kib = (vs_heap_end + 1023) / 1024;

  vs_stub_load_bytes = 32 + vs_stub_file_bytes;
  vs_image_file_offset = vs_stub_load_bytes;
  vs_transfer_offset = vs_stub_resident_end;
  vs_transfer_paragraph = vs_transfer_offset / 16;
  vs_transfer_bytes = 16384;
  vs_stub_memory_end = vs_transfer_offset + vs_transfer_bytes;
  vs_stub_extra_paragraphs = (vs_stub_memory_end - vs_stub_file_bytes) / 16;
  /* The block from the PSP: all of the stub's memory, and what a launch keeps. */
  vs_stub_block_paragraphs = 16 + vs_stub_memory_end / 16;
  vs_launch_paragraphs = 16 + vs_stub_resident_end / 16;

  ASSERT(vs_stub_memory_end <= 0x10000, "the stub is larger than its 64 KiB segment")
  ASSERT(vs_image_kib <= 65535, "the image, its stack and heap are over the 64 MiB one XMS block holds")
}
