/* void vs_test_raise_60(RawRegisters* regs)
   Loads every 32-bit register and ES, FS, GS from the record, switches to
   the stack at stack_segment:0x3FC unless stack_segment is 0, raises
   INT 60h with a real INT instruction and stores every register and the
   flags back, so that a test sees the high halves and the segment
   registers an interrupt entry must keep.
   RawRegisters: eax ebx ecx edx esi edi ebp (32-bit), es fs gs flags
   stack_segment (16-bit). */
        .code16
        .text
        .globl  vs_test_raise_60
vs_test_raise_60:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %es
        pushw   %fs
        pushw   %gs
        movl    26(%esp), %eax
        movl    %eax, saved_record
        movl    %esp, saved_esp
        movw    %ss, saved_ss
        movw    36(%eax), %cx
        testw   %cx, %cx
        jz      1f
        movw    %cx, %ss
        movl    $0x3FC, %esp
1:      movw    28(%eax), %es
        movw    30(%eax), %fs
        movw    32(%eax), %gs
        movl    4(%eax), %ebx
        movl    8(%eax), %ecx
        movl    12(%eax), %edx
        movl    16(%eax), %esi
        movl    20(%eax), %edi
        movl    24(%eax), %ebp
        movl    0(%eax), %eax
        int     $0x60
        pushfw
        pushl   %eax
        movl    saved_record, %eax
        popl    0(%eax)
        popw    34(%eax)
        movl    %ebx, 4(%eax)
        movl    %ecx, 8(%eax)
        movl    %edx, 12(%eax)
        movl    %esi, 16(%eax)
        movl    %edi, 20(%eax)
        movl    %ebp, 24(%eax)
        movw    %es, 28(%eax)
        movw    %fs, 30(%eax)
        movw    %gs, 32(%eax)
        movw    saved_ss, %ss
        movl    saved_esp, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

/* uint32_t vs_test_far_call(uint32_t target, uint32_t ax)
   Far-calls target (segment << 16 | offset) with AX, BX = 0x0100 and
   CX = 0x0023, and gives back the AX it returns with. */
        .globl  vs_test_far_call
vs_test_far_call:
        pushl   %ebx
        movl    8(%esp), %eax
        movl    %eax, far_target
        movl    12(%esp), %eax
        movw    $0x0100, %bx
        movw    $0x0023, %cx
        lcallw  *far_target
        movzwl  %ax, %eax
        popl    %ebx
        retl

        .data
far_target:     .long   0
saved_record:   .long   0
saved_esp:      .long   0
saved_ss:       .word   0

        .section .note.GNU-stack, "", @progbits
