/* A driver event handler for 32-bit programs: real-mode code in the stub's
   segment that keeps the one event a program has not yet taken in a slot
   of the stub's memory (protected_mode.h, event_mailbox()). The driver
   far-calls it with AX the event bits, BX the buttons, CX and DX the
   position, SI and DI what the event carries; for an extended event
   (AX & 0xFF80) SI:0 holds a 16-byte record, which is copied into the slot.

   The program's 32-bit code never runs while this does: interrupts are off
   in protected mode, so a driver calls the handler only inside a real-mode
   window (a DOS, BIOS or driver call of the program). The handler itself
   runs with interrupts off, so that a call from an interrupt cannot come
   in between its test and its writes. A full slot (its pending byte set)
   keeps its event: the new one is lost and the overrun byte says so. An
   empty one gets the registers and the record first and the pending byte
   last, so that whoever sees it set finds the event whole. */

        .equ    slot_pending, 0
        .equ    slot_overrun, 1
        .equ    slot_events, 2
        .equ    slot_buttons, 4
        .equ    slot_x, 6
        .equ    slot_y, 8
        .equ    slot_si, 10
        .equ    slot_di, 12
        .equ    slot_record, 16         /* a paragraph of its own */
        .equ    extended_events, 0xFF80

        .code16
        .section .stub.text, "ax"
        .globl  vs_stub_event_entry
vs_stub_event_entry:
        pushf
        cli
        pushw   %ds
        pushw   %es
        pushw   %si
        pushw   %di
        pushw   %cx
        pushw   %ax
        movw    %cs, %ax
        movw    %ax, %ds
        popw    %ax
        pushw   %ax
        cmpb    $0, vs_stub_event_slot + slot_pending
        je      take_event
        movb    $1, vs_stub_event_slot + slot_overrun
        jmp     event_done
take_event:
        movw    %ax, vs_stub_event_slot + slot_events
        movw    %bx, vs_stub_event_slot + slot_buttons
        movw    %cx, vs_stub_event_slot + slot_x
        movw    %dx, vs_stub_event_slot + slot_y
        movw    %si, vs_stub_event_slot + slot_si
        movw    %di, vs_stub_event_slot + slot_di
        testw   $extended_events, %ax
        jz      event_taken
        movw    %ds, %ax
        movw    %ax, %es
        movw    $vs_stub_event_slot + slot_record, %di
        movw    %si, %ds
        xorw    %si, %si
        movw    $8, %cx
        cld
        rep movsw
        movw    %es, %ax
        movw    %ax, %ds
event_taken:
        movb    $1, vs_stub_event_slot + slot_pending
event_done:
        popw    %ax
        popw    %cx
        popw    %di
        popw    %si
        popw    %es
        popw    %ds
        popf
        lret

        .section .stub.bss, "aw", @nobits
        .balign 16
        .globl  vs_stub_event_slot
vs_stub_event_slot:
        .fill   32, 1, 0

        .section .note.GNU-stack, "", @progbits
