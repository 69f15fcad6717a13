/* A small-model DOS .EXE: code in a segment of its own (CS), data, BSS,
   stack and heap in a second one (DS = SS = ES). Both start at offset 0;
   the first 16 bytes of data stay unused so that no object sits at the
   null pointer. The stack follows the BSS and the heap the stack, up to the
   segment's end, so that the program can give DOS back the segment's tail
   above the heap in use (while a child runs). The MZ header is written
   here: no relocations, the loader sets SS:SP to the data segment and the
   stack's top and CS:IP to the start-up code.
   Set with --defsym: vs_stack_bytes (stack size), vs_data_top (end of the
   data segment, at most 0xFFF0).
   The code starts with its resident part, the input sections that
   vs_resident_code.ld (found on the library path) names: what runs while
   a child runs. The rest follows, from the next paragraph; a program with
   no such rest keeps all its code in the resident part. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                         /* "MZ" */
    SHORT(vs_file_bytes % 512)            /* bytes in the last page */
    SHORT((vs_file_bytes + 511) / 512)    /* pages of 512 bytes */
    SHORT(0)                              /* relocation entries */
    SHORT(2)                              /* header paragraphs */
    SHORT(vs_extra_paragraphs)            /* least memory beyond the image */
    SHORT(vs_extra_paragraphs)            /* and the most: only what is needed */
    SHORT(vs_code_paragraphs)             /* SS, relative to the image */
    SHORT(vs_stack_top)                   /* SP */
    SHORT(0)                              /* checksum */
    SHORT(_start)                         /* IP */
    SHORT(0)                              /* CS, relative to the image */
    SHORT(0x1C)                           /* relocation table */
    SHORT(0)                              /* overlay */
    . = 32;
  }

  .text 0 : AT(32)
  {
    KEEP(*(.text.start))
    INCLUDE vs_resident_code.ld
    . = ALIGN(16);
    vs_resident_code_bytes = ABSOLUTE(.);
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
    . = ALIGN(16);
  }
  vs_code_bytes = SIZEOF(.text);
  vs_code_paragraphs = vs_code_bytes / 16;
  /* The code a child's run may take: read back from the file afterwards,
     where it starts after the header. The data moves down by as much. */
  vs_transient_code_bytes = vs_code_bytes - vs_resident_code_bytes;
  vs_transient_code_file_offset = 32 + vs_resident_code_bytes;
  vs_data_move_paragraphs = vs_transient_code_bytes / 16;

  .data 0 : AT(32 + vs_code_bytes)
  {
    vs_null_guard = .;
    LONG(0x4E554C4C) LONG(0x4E554C4C) LONG(0x4E554C4C) LONG(0x4E554C4C)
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
  vs_data_file_bytes = SIZEOF(.data);

  .bss (NOLOAD) :
  {
    vs_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    vs_bss_end = .;
  }

  /* Debugging information stays in the ELF file, outside the program. */
  .debug_info 0 : { *(.debug_info) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line) }
  .debug_line_str 0 : { *(.debug_line_str) }
  .debug_str 0 : { *(.debug_str) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_loclists 0 : { *(.debug_loclists) }
  .debug_rnglists 0 : { *(.debug_rnglists) }
  .debug_frame 0 : { *(.debug_frame) }

  /* A static, position-dependent program has no dynamic tables. */
  .got : { *(.got) *(.got.plt) *(.igot.plt) *(.iplt) }
  ASSERT(SIZEOF(.got) == 0, "position-independent code: build without -fpic")
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group) *(.rel.*) }

  vs_stack_top = vs_bss_end + vs_stack_bytes;
  vs_heap_start = vs_stack_top;
  vs_heap_end = vs_data_top;
  vs_data_bytes = vs_bss_end;
  vs_file_bytes = 32 + vs_code_bytes + vs_data_file_bytes;
  vs_extra_paragraphs = (vs_data_top + 15) / 16 - vs_data_file_bytes / 16;
  vs_resident_paragraphs = 16 + vs_code_paragraphs + (vs_data_top + 15) / 16;

  ASSERT(vs_code_bytes <= 0x10000, "the code is larger than its 64 KiB segment")
  ASSERT(vs_data_top <= 0xFFF0, "vs_data_top is beyond the 64 KiB data segment")
  ASSERT(vs_heap_end >= vs_heap_start, "data, BSS and stack are larger than the 64 KiB data segment")
}
