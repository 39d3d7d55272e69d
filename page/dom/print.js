// The print sheet: filled from the record shown, then the webview's print.

const PRINT_IMAGE_DELAY_MS = 600;

// Only the Base64 forms print; anything else leaves no picture rather than the last person's.
function setPrintImage(img, image) {
  const source = jpegSource(image);
  if (source !== null) {
    img.src = source;
  } else {
    img.removeAttribute('src');
  }
}

function fillPrintSheet(record) {
  const { basic, images } = recordSections(record);
  const texts = [
    ['pdf-fullname', basicDisplayName(record)],
    ['pdf-docnum', currentDocNum],
    ['pdf-nin', currentNin],
    ['pdf-dob', getValue(basic.dateOfBirth)],
    ['pdf-nat', nationalityOf(basic)],
    ['pdf-date-generated', `تاريخ الإصدار: ${new Date().toLocaleString('ar-DZ')}`],
    ['pdf-p1', ui.p1.value],
    ['pdf-p2', ui.p2.value],
    ['pdf-p3', ui.p3.value],
  ];
  for (const [id, text] of texts) document.getElementById(id).textContent = text;
  setPrintImage(document.getElementById('pdf-face-img'), images.faceImageBase64);
  setPrintImage(document.getElementById('pdf-sig-img'), images.signatureImageBase64);
}

async function printPdf() {
  if (!currentRootData) {
    showStatus('يرجى قراءة بطاقة أولاً', 'error');
    return;
  }
  const restore = setBusy(ui.btnPrintPdf, 'جاري التحضير...');
  try {
    fillPrintSheet(currentRootData);
    await new Promise((resolve) => {
      setTimeout(resolve, PRINT_IMAGE_DELAY_MS);
    });
    window.print();
  } catch (err) {
    console.error('Print Error:', err);
    showStatus(`فشل الطباعة: ${failureText(err)}`, 'error');
  } finally {
    restore();
  }
}
