/* Program start-up, for both memory models (VS_DOS_COM for the tiny one).
   Sets the segments and a 32-bit stack pointer whose high half is 0 (the
   compiler addresses the stack through ESP), gives DOS back the memory the
   program does not use, clears the BSS and goes on in vs_start_program
   with the PSP's segment as its argument. */
        .code16
#ifdef VS_DOS_COM
        .section .text.start, "ax"      /* a .COM starts at its first byte */
#else
        .section .text.startup.start, "ax"  /* needed once: not resident */
#endif
        .globl  _start
_start:
        movw    %ds, %si                /* the PSP, in both models */
#ifdef VS_DOS_COM
        movw    %ds:2, %dx              /* the end of the memory DOS gave */
        subw    %si, %dx
        cmpw    $vs_resident_paragraphs, %dx
        jb      1f
        movw    %si, %ax
        movw    %ax, %ss
        movl    $vs_stack_top, %esp     /* the segment's end, or the resident part's */
#else
        movw    %ss, %ax                /* the loader set SS to the data segment */
        movl    $vs_stack_top, %esp     /* above the BSS, below the heap */
#endif
        movw    %ax, %cs:vs_data_segment
        cld
        /* Keep only the program's own memory, so that EXEC finds room. */
        movw    %si, %es
        movw    $vs_resident_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21
        jc      1f
        movw    %cs:vs_data_segment, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movl    $vs_bss_start, %edi
        movl    $vs_bss_end, %ecx
        subl    %edi, %ecx
        xorl    %eax, %eax
        rep stosb
        movzwl  %si, %esi
        pushl   %esi
        calll   vs_start_program        /* does not come back */
1:      movw    %cs, %ax
        movw    %ax, %ds
        movw    $no_memory, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4CFF, %ax
        int     $0x21

no_memory:
        .ascii  "Not enough memory\r\n$"

/* The program's data segment, where interrupt entries find it. */
#ifndef VS_DOS_COM
        .section .text.resident.data_segment, "ax"  /* a .COM's stays at its start */
#endif
        .balign 2
        .globl  vs_data_segment
vs_data_segment:
        .word   0

        .section .note.GNU-stack, "", @progbits
